/*
 * Gives a stage one place to drive a figure's skeleton, speech bubble, hit effects and death.
 * Animation and bubble calls go through lookups that log and return null when the part is absent,
 * while fading, sorting and blinking share a silent lookup that also accepts skeletonMecanim.
 * Death can be announced by playing or queuing "Dead" or by the blink-out routine, and one flag
 * lets only the first of them raise the notice. Sequences handed out are kept in a list so that
 * they can be killed together, at the latest on destruction.
 */
#include "game/actors/CharacterBase.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/tween/Tweens.h"
#include "game/actors/BloodExploreManager.h"
#include "game/actors/CharacterDeathNotice.h"
#include "game/actors/EmojiAndTextManager.h"
#include "game/actors/HitManager.h"
#include "game/core/ButtonSelectManager.h"
#include "game/core/ChapStageBase.h"

STORYBET_REGISTER_COMPONENT(CharacterBase, "CharacterBase")

std::string CharacterBase::CheckButtonSize(const float& size) {
  // An empty string accepts the size, and both bounds pass. NaN fails both comparisons, so it is
  // refused as well.
  if (size >= 1 && size <= kMaxButtonSize) return {};
  return "expected a choice area side 1.." + std::to_string(int(kMaxButtonSize)) + ", found " + engine::Json(size).dump();
}

namespace {
// The animation name whose playing means the figure died.
constexpr const char* kDeadName = "Dead";
}  // namespace

void CharacterBase::OnCreate() {
  if (parentImageSizeButtonSelect) parentImageSizeButtonSelect->SetActive(false);
  if (positionArrowOj) positionArrowOj->SetActive(false);
  if (isShowButtonSelect) TakeButtonSelect();
  if (isShowEmojiAndTextVoice) TakeEmojiAndText();
}

void CharacterBase::TakeButtonSelect() {
  ButtonSelectManager* manager = ButtonSelectManager::Instance();
  if (!manager) return;
  buttonSelect = engine::Ref<ButtonSelect>(manager->GetButtonSelect(
      GetInstanceID(), object(), isCorrect, widthButtonSelect, heightButtonSelect, spacePositionArrow));
}

void CharacterBase::TakeEmojiAndText() {
  // Filled in before the manager is looked up, so the follow point is set even when no bubble can
  // be had.
  if (!targetFollowEmoji) targetFollowEmoji = engine::Ref<engine::Object>(object());
  EmojiAndTextManager* manager = EmojiAndTextManager::Instance();
  // emojiAndText then stays empty, and later bubble calls log a warning and do nothing.
  if (!manager) return;
  emojiAndText = engine::Ref<EmojiAndText>(
      manager->GetEmojiAndText(GetInstanceID(), targetFollowEmoji.get(), spaceEmojiAndTextVoice));
}

void CharacterBase::OnDestroy() { KillAllSequences(); }

void CharacterBase::Warn(const std::string& what) const {
  engine::Log::Warning("CharacterBase: '" + object()->name() + "' " + what);
}

engine::SkeletonAnimation* CharacterBase::AnimatedSkeleton(const char* operation) const {
  if (skeletonAnimation) return skeletonAnimation.get();
  Warn(std::string("has no skeleton for ") + operation);
  return nullptr;
}

EmojiAndText* CharacterBase::Bubble(const char* operation) const {
  if (emojiAndText) return emojiAndText.get();
  Warn(std::string("has no speech bubble for ") + operation);
  return nullptr;
}

// Logs nothing, unlike AnimatedSkeleton: its callers simply skip their work on null.
engine::SkeletonAnimation* CharacterBase::FadeSkeleton() const {
  if (skeletonAnimation) return skeletonAnimation.get();
  if (skeletonMecanim) return skeletonMecanim.get();
  return nullptr;
}

// ---------------------------------------------------------------- animations

engine::TrackEntry CharacterBase::SetActionCharacter(const std::string& name, bool loop) {
  animAction = name;
  // Raised before the skeleton lookup, so a figure without a skeleton still reports its death.
  if (name == kDeadName) NoticeDeath();
  return PlayNow(name, loop, "SetActionCharacter");
}

engine::TrackEntry CharacterBase::AddActionCharacter(const std::string& name, bool loop, float delay) {
  animAction = name;
  // The notice goes out when "Dead" is queued, not when it starts to play; a positive delay does
  // not hold it back.
  if (name == kDeadName) NoticeDeath();
  engine::SkeletonAnimation* skeleton = AnimatedSkeleton("AddActionCharacter");
  return skeleton ? skeleton->AddAnimation(0, name, loop, delay) : engine::TrackEntry();
}

engine::TrackEntry CharacterBase::SetPoseCharacter(const std::string& name, bool loop) {
  // The name is not compared with kDeadName here, which is what keeps a lying pose from counting
  // as a death.
  animAction = name;
  return PlayNow(name, loop, "SetPoseCharacter");
}

engine::TrackEntry CharacterBase::PlayNow(const std::string& name, bool loop, const char* operation) {
  engine::SkeletonAnimation* skeleton = AnimatedSkeleton(operation);
  return skeleton ? skeleton->SetAnimation(0, name, loop) : engine::TrackEntry();
}

// ---------------------------------------------------------------- bubble

void CharacterBase::SetEmoji(CharacterEmoji characterEmoji, float duration, float delay) {
  if (EmojiAndText* b = Bubble("SetEmoji")) b->SetEmoji(characterEmoji, duration, delay);
}

void CharacterBase::SetTextVoice(const std::string& valueText, float duration, float delay, float width, float height) {
  if (EmojiAndText* b = Bubble("SetTextVoice")) b->SetTextVoice(valueText, duration, delay, width, height);
}

void CharacterBase::TurnOnEmoji(CharacterEmoji characterEmoji, float delay) {
  if (EmojiAndText* b = Bubble("TurnOnEmoji")) b->TurnOnEmoji(characterEmoji, delay);
}

void CharacterBase::TurnOffEmoji(bool useAnim) {
  if (EmojiAndText* b = Bubble("TurnOffEmoji")) b->TurnOffEmoji(useAnim);
}

void CharacterBase::TurnOnTextVoice(const std::string& valueText, float delay, float width, float height) {
  if (EmojiAndText* b = Bubble("TurnOnTextVoice")) b->TurnOnTextVoice(valueText, delay, width, height);
}

void CharacterBase::TurnOffTextVoice(bool useAnim) {
  if (EmojiAndText* b = Bubble("TurnOffTextVoice")) b->TurnOffTextVoice(useAnim);
}

void CharacterBase::TurnOffEmojiAndTextVoice() {
  if (EmojiAndText* b = Bubble("TurnOffEmojiAndTextVoice")) b->TurnOffEmojiAndTextVoice();
}

void CharacterBase::SetSortLayerEmojiAndTextLastSibling() {
  if (EmojiAndText* b = Bubble("SetSortLayerEmojiAndTextLastSibling")) b->SetSortLayerLast();
}

// ---------------------------------------------------------------- effects

void CharacterBase::ExploreBlood(float spaceYBloodExplore) {
  const engine::Vec3 p = transform().position();
  // The character's own y goes along as the ground line, so the offset raises the start of the
  // burst but not where its drops land.
  if (BloodExploreManager* blood = BloodExploreManager::Instance()) blood->ExploreBlood({p.x, p.y + spaceYBloodExplore}, p.y);
}

void CharacterBase::EffectHit(float spaceYBloodExplore) {
  const engine::Vec3 p = transform().position();
  if (HitManager* hit = HitManager::Instance()) hit->HitEffect({p.x, p.y + spaceYBloodExplore});
}

// ---------------------------------------------------------------- the end

void CharacterBase::HandleDestroy() { StartRoutine(HandleDestroyCorotine()); }

engine::Routine CharacterBase::HandleDestroyCorotine() {
  // A caller may host this routine on another component: stop once the character is gone.
  const engine::Ref<CharacterBase> self(this);
  // Comes before the first wait, so the death is known about a second before the blinking starts.
  // It does nothing if a "Dead" animation already raised the notice.
  NoticeDeath();
  co_await engine::WaitForSeconds(kBlinkWaitSeconds);
  // The character may be destroyed while the routine is suspended, so self is tested after each
  // wait before any member is touched.
  if (!self) co_return;
  // The odd count matters: isShowBlink_ starts false, so steps 1, 3 and so on to 15 set 0.2 and
  // the even steps set 1, which leaves the figure faded when it is switched off.
  for (countBlink_ = 0; countBlink_ < kBlinkCount; ++countBlink_) {
    // Looked up again at each step. Without a skeleton the steps still take their time and the
    // object is still switched off at the end.
    if (engine::SkeletonAnimation* s = FadeSkeleton()) s->SetAlpha(isShowBlink_ ? 1.0f : kHiddenAlpha);
    co_await engine::WaitForSeconds(kBlinkStepSeconds);
    if (!self) co_return;
    isShowBlink_ = !isShowBlink_;
  }
  object()->SetActive(false);
}

void CharacterBase::NoticeDeath() {
  if (deathNoticed_) return;
  // Set before Raise, so a call that comes back here while the notice is being handled returns at
  // once.
  deathNoticed_ = true;
  CharacterDeathNotice::Raise(this, object());
}

// ---------------------------------------------------------------- look

void CharacterBase::SortId(const std::string& nameLayer, int idOrder) {
  if (!meshRenderer) {
    // The skeleton is itself the renderer. Once kept, it is used for later calls even if
    // skeletonAnimation is pointed at another skeleton.
    if (engine::SkeletonAnimation* s = FadeSkeleton()) meshRenderer = engine::Ref<engine::Renderer>(s);
  }
  if (!meshRenderer) return;
  meshRenderer->sortingLayerName = nameLayer;
  meshRenderer->sortingOrder = idOrder;
}

void CharacterBase::SetHide(bool hide) {
  if (hide) {
    // A repeated hide leaves the alpha alone: after SetHide(true) and SetFade(0.5), another
    // SetHide(true) keeps 0.5, whereas SetHide(false) writes 1 each time.
    if (isHide) return;
    isHide = true;
    SetFade(kHiddenAlpha);
  } else {
    isHide = false;
    SetFade(1);
  }
}

void CharacterBase::SetFade(float range) {
  if (engine::SkeletonAnimation* s = FadeSkeleton()) s->SetAlpha(range);
}

// ---------------------------------------------------------------- sequences

engine::Sequence CharacterBase::GetSequence() {
  engine::Sequence s = engine::Tweens::Sequence(*this);
  // The list keeps its own handle beside the one returned, and the entry stays after the sequence
  // has ended, until KillAllSequences empties the list.
  sequenceList.push_back(s);
  return s;
}

void CharacterBase::KillAllSequences() {
  for (auto& s : sequenceList) s.Kill();
  sequenceList.clear();
}


void CharacterBase::SetChapStage(ChapStageBase* stage) { chapStage = engine::Ref<ChapStageBase>(stage); }
