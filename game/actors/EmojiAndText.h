#pragma once
// A speech bubble: a pooled element of the world-space bubble canvas that hangs `spaceUI` world
// units above the point it follows and shows either an emoji picture or a text balloon.
//
// Every timed show or hide is a tween sequence the bubble owns (kept in sequenceList), so that all
// of them die with the bubble when it goes back to its pool. Sequences that must be found again
// are named "<object instance id>" + "emoji" / "emojiOff" / "textVoice" / "textVoiceOff"; killing
// them never runs their callbacks. One part shows at a time: showing one switches the other off
// at once, without animation.
//
// Once bound (EmojiAndTextManager::GetEmojiAndText) the bubble watches its target every frame and
// returns itself to the pool when the target is destroyed or inactive.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/actors/CharacterEmoji.h"
#include "game/actors/TypeEmojiAndText.h"

class EmojiAndText : public engine::Component {
 public:
  /// Seconds between an animated hide and switching the part off.
  static constexpr float kHideSeconds = 0.2f;

  /// The owner's id handed over at binding; the bubble never reads it.
  int id = 0;
  /// The emoji picture; its object is the emoji part.
  engine::Ref<engine::Image> imageEmoji;
  /// The line of text in the balloon.
  engine::Ref<engine::Text> textVoice;
  /// "Show" / "Hide" of the emoji part.
  engine::Ref<engine::Animator> imageEmojiAnimator;
  /// "Show" / "Hide" of the balloon; its object is the balloon part.
  engine::Ref<engine::Animator> textVoiceAnimator;
  /// The balloon's rectangle, sized per show.
  engine::Ref<engine::RectTransform> rectTransformTextTalk;
  /// Height above the followed point, world units.
  float spaceUI = 0;
  /// Every sequence this bubble made and has not killed yet.
  std::vector<engine::Sequence> sequenceList;

  engine::SpriteRef alarmSprite, angrySprite, expressionlessSprite, fearSprite, fearfullSprite, laughSprite,
      loveSprite, moneySprite, ringSprite, slightlySmileSprite, smileSprite, smirkSprite, princessIconSprite,
      diamondSprite, coinBagSprite, protrateSprite, quintingTonqueSprite, sadSprite, noMoneySprite, meatSprite,
      bigMeatSprite, beerSprite, confidentSprite, doubtSprite, hardUnderstandSprite, partySprite, shySprite,
      thinkSprite, uncomfortableSprite, deadSprite, checkSprite, noSmokingSprite, crazySprite, getHightSprite,
      moveRightSprite, scareSprite, silenceSprite, sleepSprite, uncomfortable2Sprite, welcomeSprite, blinkSprite,
      kissSprite, lipsSprite, lovelySprite, evilSprite, angelSprite;
  /// The picture of Cry. Left empty, a Cry show keeps whatever picture the image had.
  engine::SpriteRef crySprite;

  /// The point followed; empty while pooled.
  engine::Ref<engine::Object> targetFollow;
  TypeEmojiAndText typeEmojiAndText = TypeEmojiAndText::Emoji;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("id", &EmojiAndText::id);
    f.Add("imageEmoji", &EmojiAndText::imageEmoji);
    f.Add("textVoice", &EmojiAndText::textVoice);
    f.Add("imageEmojiAnimator", &EmojiAndText::imageEmojiAnimator);
    f.Add("textVoiceAnimator", &EmojiAndText::textVoiceAnimator);
    f.Add("rectTransformTextTalk", &EmojiAndText::rectTransformTextTalk);
    f.Add("spaceUI", &EmojiAndText::spaceUI);
    f.Add("alarmSprite", &EmojiAndText::alarmSprite);
    f.Add("angrySprite", &EmojiAndText::angrySprite);
    f.Add("expressionlessSprite", &EmojiAndText::expressionlessSprite);
    f.Add("fearSprite", &EmojiAndText::fearSprite);
    f.Add("fearfullSprite", &EmojiAndText::fearfullSprite);
    f.Add("laughSprite", &EmojiAndText::laughSprite);
    f.Add("loveSprite", &EmojiAndText::loveSprite);
    f.Add("moneySprite", &EmojiAndText::moneySprite);
    f.Add("ringSprite", &EmojiAndText::ringSprite);
    f.Add("slightlySmileSprite", &EmojiAndText::slightlySmileSprite);
    f.Add("smileSprite", &EmojiAndText::smileSprite);
    f.Add("smirkSprite", &EmojiAndText::smirkSprite);
    f.Add("princessIconSprite", &EmojiAndText::princessIconSprite);
    f.Add("diamondSprite", &EmojiAndText::diamondSprite);
    f.Add("coinBagSprite", &EmojiAndText::coinBagSprite);
    f.Add("protrateSprite", &EmojiAndText::protrateSprite);
    f.Add("quintingTonqueSprite", &EmojiAndText::quintingTonqueSprite);
    f.Add("sadSprite", &EmojiAndText::sadSprite);
    f.Add("noMoneySprite", &EmojiAndText::noMoneySprite);
    f.Add("meatSprite", &EmojiAndText::meatSprite);
    f.Add("bigMeatSprite", &EmojiAndText::bigMeatSprite);
    f.Add("beerSprite", &EmojiAndText::beerSprite);
    f.Add("confidentSprite", &EmojiAndText::confidentSprite);
    f.Add("doubtSprite", &EmojiAndText::doubtSprite);
    f.Add("hardUnderstandSprite", &EmojiAndText::hardUnderstandSprite);
    f.Add("partySprite", &EmojiAndText::partySprite);
    f.Add("shySprite", &EmojiAndText::shySprite);
    f.Add("thinkSprite", &EmojiAndText::thinkSprite);
    f.Add("uncomfortableSprite", &EmojiAndText::uncomfortableSprite);
    f.Add("deadSprite", &EmojiAndText::deadSprite);
    f.Add("checkSprite", &EmojiAndText::checkSprite);
    f.Add("noSmokingSprite", &EmojiAndText::noSmokingSprite);
    f.Add("crazySprite", &EmojiAndText::crazySprite);
    f.Add("getHightSprite", &EmojiAndText::getHightSprite);
    f.Add("moveRightSprite", &EmojiAndText::moveRightSprite);
    f.Add("scareSprite", &EmojiAndText::scareSprite);
    f.Add("silenceSprite", &EmojiAndText::silenceSprite);
    f.Add("sleepSprite", &EmojiAndText::sleepSprite);
    f.Add("uncomfortable2Sprite", &EmojiAndText::uncomfortable2Sprite);
    f.Add("welcomeSprite", &EmojiAndText::welcomeSprite);
    f.Add("blinkSprite", &EmojiAndText::blinkSprite);
    f.Add("kissSprite", &EmojiAndText::kissSprite);
    f.Add("lipsSprite", &EmojiAndText::lipsSprite);
    f.Add("lovelySprite", &EmojiAndText::lovelySprite);
    f.Add("evilSprite", &EmojiAndText::evilSprite);
    f.Add("angelSprite", &EmojiAndText::angelSprite);
    f.Add("crySprite", &EmojiAndText::crySprite);
    f.Add("targetFollow", &EmojiAndText::targetFollow);
    f.Add("typeEmojiAndText", &EmojiAndText::typeEmojiAndText);
  }

  // ---- emoji
  /// After `delay`, shows the emoji. Nothing but the bubble's return cancels it.
  void TurnOnEmoji(CharacterEmoji characterEmoji, float delay);
  /// Replaces a pending timed emoji show: after `delay` shows it for `duration`, then hides it.
  virtual void SetEmoji(CharacterEmoji characterEmoji, float duration, float delay);
  /// Cancels a pending timed show; hides with the "Hide" animation (off 0.2 s later) or at once.
  void TurnOffEmoji(bool useAnim);

  // ---- text balloon (sizes in interface units)
  void TurnOnTextVoice(const std::string& valueText, float delay, float width, float height);
  void SetTextVoice(const std::string& valueText, float duration, float delay, float width, float height);
  void TurnOffTextVoice(bool useAnim);

  /// Animated hide of both parts, then every pending sequence (the switch-offs too) is killed.
  void TurnOffEmojiAndTextVoice();
  /// Draws this bubble over its siblings.
  void SetSortLayerLast();
  /// Binds the bubble to a target as the manager does.
  void SetValue(int ownerId, engine::Object* follow, float space);

  /// A new sequence owned by this bubble.
  engine::Sequence GetSequence();
  /// Kills every owned sequence without completing it.
  void KillAllSequences();

  /// Waits until the target is gone or inactive, then returns the bubble to the pool.
  engine::Routine DisableWithTarget();

  /// The sequence id "<object instance id><suffix>".
  std::string TweenId(const char* suffix) const;
  /// The sprite field for an emoji; nullptr for a value with none.
  const engine::SpriteRef* SpriteFor(CharacterEmoji characterEmoji) const;

  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnLateUpdate() override;

 private:
  void ShowEmoji(CharacterEmoji characterEmoji);
  void ShowTextVoice(const std::string& valueText, float width, float height);
  void KillId(const char* suffix);
  engine::Object* EmojiPart() const;
  engine::Object* BalloonPart() const;
};
