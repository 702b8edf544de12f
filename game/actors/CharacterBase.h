#pragma once
// Every acting figure of a level: a component beside the figure's skeleton through which the
// stage plays and queues named animations (track 0), opens and closes the figure's speech bubble,
// sprays blood or a hit at it, fades, hides or sorts it, and lets it blink out (the death blink).
// At creation it takes its choice button and its bubble from their pools as its editor flags ask;
// both go back by themselves once the figure's object is gone or inactive.
//
// Operations that need a part the figure lacks (the skeleton for animations, the bubble for
// bubble operations, the effect managers) write a log line and do nothing.
#include <string>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/Renderer.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/CharacterEmoji.h"
#include "game/actors/EmojiAndText.h"

class ButtonSelect;
class ChapStageBase;

class CharacterBase : public engine::Component {
 public:
  /// The death blink: a wait, then alternating alpha 0.2 and 1, then the object is switched off.
  static constexpr float kBlinkWaitSeconds = 1;
  static constexpr int kBlinkCount = 15;
  static constexpr float kBlinkStepSeconds = 0.05f;
  static constexpr float kHiddenAlpha = 0.2f;

  // ---- choice button (editor)
  bool isShowButtonSelect = false;
  bool isCorrect = false;
  /// Interface units.
  float widthButtonSelect = 120;
  float heightButtonSelect = 245;
  /// An editor-time preview of the button; switched off at creation.
  engine::Ref<engine::Object> parentImageSizeButtonSelect;
  engine::Ref<engine::RectTransform> imageSizeButtonSelect;
  /// World units of the button's arrow above the button.
  float spacePositionArrow = 2.4f;
  /// An editor-time marker of the arrow; switched off at creation.
  engine::Ref<engine::Object> positionArrowOj;
  /// Taken at creation when isShowButtonSelect.
  engine::Ref<ButtonSelect> buttonSelect;

  // ---- speech bubble (editor)
  bool isShowEmojiAndTextVoice = false;
  /// World units of the bubble above the point it follows.
  float spaceEmojiAndTextVoice = 1.9f;
  engine::Ref<engine::Object> pointEmojiAndTextVoice;
  /// The point the bubble follows; the character itself when empty.
  engine::Ref<engine::Object> targetFollowEmoji;
  /// Taken at creation when isShowEmojiAndTextVoice.
  engine::Ref<EmojiAndText> emojiAndText;

  // ---- skeletons
  engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
  /// A skeleton driven by a state-machine animator; only fades, sorting and the blink use it, and
  /// only when skeletonAnimation is empty.
  engine::Ref<engine::SkeletonAnimation> skeletonMecanim;
  /// The animation last set or queued.
  std::string animAction;
  /// The owning stage, written by the stage before its first frame.
  engine::Ref<ChapStageBase> chapStage;
  /// The skeleton's renderer, found by the first SortId and kept.
  engine::Ref<engine::Renderer> meshRenderer;
  bool isHide = false;
  std::vector<engine::Sequence> sequenceList;

  /// Why a choice area's side is refused: one outside 1..kMaxButtonSize canvas units (or one a
  /// float rounds to 0) makes a choice that can never be tapped or covers the screen.
  static std::string CheckButtonSize(const float& size);
  static constexpr float kMaxButtonSize = 4096;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("isShowButtonSelect", &CharacterBase::isShowButtonSelect);
    f.Add("isCorrect", &CharacterBase::isCorrect);
    f.Add("widthButtonSelect", &CharacterBase::widthButtonSelect, CheckButtonSize);
    f.Add("heightButtonSelect", &CharacterBase::heightButtonSelect, CheckButtonSize);
    f.Add("parentImageSizeButtonSelect", &CharacterBase::parentImageSizeButtonSelect);
    f.Add("imageSizeButtonSelect", &CharacterBase::imageSizeButtonSelect);
    f.Add("spacePositionArrow", &CharacterBase::spacePositionArrow);
    f.Add("positionArrowOj", &CharacterBase::positionArrowOj);
    f.Add("isShowEmojiAndTextVoice", &CharacterBase::isShowEmojiAndTextVoice);
    f.Add("spaceEmojiAndTextVoice", &CharacterBase::spaceEmojiAndTextVoice);
    f.Add("pointEmojiAndTextVoice", &CharacterBase::pointEmojiAndTextVoice);
    f.Add("targetFollowEmoji", &CharacterBase::targetFollowEmoji);
    f.Add("skeletonAnimation", &CharacterBase::skeletonAnimation);
    f.Add("skeletonMecanim", &CharacterBase::skeletonMecanim);
    f.Add("animAction", &CharacterBase::animAction);
    f.Add("isHide", &CharacterBase::isHide);
  }

  CharacterBase() { sequenceList.clear(); }

  // ---- life cycle
  /// Switches the editor previews off, then takes the choice button and the bubble.
  void OnCreate() override;
  void OnStart() override {}
  /// Kills the owned sequences.
  void OnDestroy() override;

  // ---- animations (track 0 of skeletonAnimation)
  /// Plays `animAction` at once, replacing what plays; callers hook the returned entry.
  virtual engine::TrackEntry SetActionCharacter(const std::string& animAction, bool loop);
  /// Queues `animAction` behind the current entry: delay 0 at its completion (a loop: the end of
  /// its cycle), a positive delay that many seconds after the current entry began.
  virtual engine::TrackEntry AddActionCharacter(const std::string& animAction, bool loop, float delay);
  /// Plays `animAction` at once as a pose of a living figure: "Dead" played this way (a sleeper
  /// lying still) raises no death notice, whereas through the two above it is a death.
  engine::TrackEntry SetPoseCharacter(const std::string& animAction, bool loop);

  // ---- bubble (forwarded to emojiAndText)
  virtual void SetEmoji(CharacterEmoji characterEmoji, float duration, float delay);
  virtual void SetTextVoice(const std::string& valueText, float duration, float delay, float width, float height);
  void TurnOnEmoji(CharacterEmoji characterEmoji, float delay);
  void TurnOffEmoji(bool useAnim);
  void TurnOnTextVoice(const std::string& valueText, float delay, float width, float height);
  void TurnOffTextVoice(bool useAnim);
  void TurnOffEmojiAndTextVoice();
  /// Draws the bubble above the other bubbles.
  void SetSortLayerEmojiAndTextLastSibling();

  // ---- effects, at (character x, character y + offset) in world units
  void ExploreBlood(float spaceYBloodExplore);
  void EffectHit(float spaceYBloodExplore);

  // ---- the end
  /// Starts the death blink as a routine of this character.
  void HandleDestroy();
  /// The death blink, for a caller that starts it itself: 1 s, 15 alpha steps of 0.05 s (0.2, 1,
  /// ..., 0.2), then the object is switched off; 1.75 s in all, in game time.
  engine::Routine HandleDestroyCorotine();

  // ---- look
  /// Sorting layer and order of the skeleton's renderer; nothing without a skeleton.
  void SortId(const std::string& nameLayer, int idOrder);
  /// true: alpha 0.2 once (a second true does nothing); false: alpha 1, always.
  void SetHide(bool hide);
  /// The skeleton colour's alpha (skeletonAnimation, else skeletonMecanim, else nothing).
  void SetFade(float range);

  // ---- owned sequences
  engine::Sequence GetSequence();
  void KillAllSequences();
  void SetChapStage(ChapStageBase* stage);

  /// Raises the death notice the first time only.
  void NoticeDeath();
  bool deathNoticed() const { return deathNoticed_; }

 protected:
  /// The skeleton that fades and blinks: skeletonAnimation, else skeletonMecanim, else null.
  engine::SkeletonAnimation* FadeSkeleton() const;
  /// skeletonAnimation, or null with a log line naming `operation`.
  engine::SkeletonAnimation* AnimatedSkeleton(const char* operation) const;
  /// Sets `name` on track 0 of the animated skeleton (warned about under `operation` without one).
  engine::TrackEntry PlayNow(const std::string& name, bool loop, const char* operation);
  /// emojiAndText, or null with a log line naming `operation`.
  EmojiAndText* Bubble(const char* operation) const;
  void Warn(const std::string& what) const;

 private:
  void TakeButtonSelect();
  void TakeEmojiAndText();

  bool isShowBlink_ = false;
  int countBlink_ = 0;
  bool deathNoticed_ = false;
};
