/*
 * Shows and hides the two parts of a bubble, emoji and balloon, through delayed tween sequences.
 * SetEmoji and SetTextVoice each run a whole show: a delay, a nested TurnOn call, the duration,
 * then an animated hide. ShowEmoji and ShowTextVoice do the actual switch between the parts.
 * GetSequence records each sequence it makes, so that disabling or destroying the bubble can stop
 * them together. SetValue starts the watch on the target that ends with the return to the pool.
 */
#include "game/actors/EmojiAndText.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/TweenSystem.h"
#include "game/actors/EmojiAndTextManager.h"

STORYBET_REGISTER_COMPONENT(EmojiAndText, "EmojiAndText")

std::string EmojiAndText::TweenId(const char* suffix) const {
  // For instance id 42 and "emoji" this gives "42emoji", which keeps bubbles in the same tween
  // system from killing each other's sequences.
  return std::to_string(object()->GetInstanceID()) + suffix;
}

void EmojiAndText::KillId(const char* suffix) {
  // Reaches only sequences named through SetId; the unnamed ones made by TurnOnEmoji and
  // TurnOnTextVoice stay alive.
  if (auto* tweens = world()->FindSystem<engine::TweenSystem>()) tweens->Kill(TweenId(suffix));
}

engine::Object* EmojiAndText::EmojiPart() const { return imageEmoji ? imageEmoji->object() : nullptr; }
engine::Object* EmojiAndText::BalloonPart() const {
  return textVoiceAnimator ? textVoiceAnimator->object() : nullptr;
}

engine::Sequence EmojiAndText::GetSequence() {
  // Finished sequences are dropped here so that a bubble bound for a whole level does not keep
  // every sequence it ever made.
  std::erase_if(sequenceList, [](const engine::Sequence& s) { return !s.IsActive(); });
  engine::Sequence s = engine::Tweens::Sequence(*this);
  // The stored copy and the returned one must stand for the same sequence, because callers add
  // steps and an id only after this.
  sequenceList.push_back(s);
  return s;
}

void EmojiAndText::KillAllSequences() {
  std::vector<engine::Sequence> all;
  // Swapping first lets the loop run over a private vector, so a change to sequenceList during the
  // kills cannot upset the iteration.
  all.swap(sequenceList);
  for (auto& s : all) s.Kill(false);
}

// ---- emoji

void EmojiAndText::TurnOnEmoji(CharacterEmoji characterEmoji, float delay) {
  GetSequence().AppendInterval(delay).AppendCallback([this, characterEmoji] { ShowEmoji(characterEmoji); });
}

void EmojiAndText::SetEmoji(CharacterEmoji characterEmoji, float duration, float delay) {
  KillId("emoji");
  // With delay 1 and duration 2 the emoji shows at about 1 s, "Hide" starts at 3 s and the part
  // goes off at about 3.2 s.
  GetSequence()
      .AppendInterval(delay)
      .AppendCallback([this, characterEmoji] {
        // An earlier hide may still be waiting to switch the part off; left alive, it would blank
        // the emoji about to be shown.
        KillId("emojiOff");
        TurnOnEmoji(characterEmoji, 0);
      })
      .AppendInterval(duration)
      .AppendCallback([this] { TurnOffEmoji(true); })
      .SetId(TweenId("emoji"));
}

void EmojiAndText::TurnOffEmoji(bool useAnim) {
  // When the call comes from the last step of SetEmoji, this id names the very sequence that is
  // running; no step follows, so nothing is lost.
  KillId("emoji");
  if (useAnim) {
    if (imageEmojiAnimator) imageEmojiAnimator->Play("Hide");
    // The part stays active for kHideSeconds so that the animation can be seen before the object
    // goes off.
    GetSequence()
        .AppendInterval(kHideSeconds)
        .AppendCallback([this] {
          if (engine::Object* part = EmojiPart()) part->SetActive(false);
        })
        .SetId(TweenId("emojiOff"));
  } else if (engine::Object* part = EmojiPart()) {
    part->SetActive(false);
  }
}

const engine::SpriteRef* EmojiAndText::SpriteFor(CharacterEmoji characterEmoji) const {
  // There is no default label, so a compiler with switch warnings on can point out an emoji added
  // without a case.
  switch (characterEmoji) {
    case CharacterEmoji::Smile: return &smileSprite;
    case CharacterEmoji::Cry: return &crySprite;
    case CharacterEmoji::Fear: return &fearSprite;
    case CharacterEmoji::Angry: return &angrySprite;
    case CharacterEmoji::Alarm: return &alarmSprite;
    case CharacterEmoji::Expressionless: return &expressionlessSprite;
    case CharacterEmoji::Fearfull: return &fearfullSprite;
    case CharacterEmoji::Laugh: return &laughSprite;
    case CharacterEmoji::Love: return &loveSprite;
    case CharacterEmoji::Money: return &moneySprite;
    case CharacterEmoji::Ring: return &ringSprite;
    case CharacterEmoji::SlightySmile: return &slightlySmileSprite;
    case CharacterEmoji::Smirk: return &smirkSprite;
    case CharacterEmoji::PrincessIcon: return &princessIconSprite;
    case CharacterEmoji::Diamond: return &diamondSprite;
    case CharacterEmoji::CoinBag: return &coinBagSprite;
    case CharacterEmoji::Prostrate: return &protrateSprite;
    case CharacterEmoji::QuintingTongue: return &quintingTonqueSprite;
    case CharacterEmoji::Sad: return &sadSprite;
    case CharacterEmoji::NoMoney: return &noMoneySprite;
    case CharacterEmoji::Meat: return &meatSprite;
    case CharacterEmoji::BigMeat: return &bigMeatSprite;
    case CharacterEmoji::Beer: return &beerSprite;
    case CharacterEmoji::Confident: return &confidentSprite;
    case CharacterEmoji::Doubt: return &doubtSprite;
    case CharacterEmoji::HardUnderstand: return &hardUnderstandSprite;
    case CharacterEmoji::Party: return &partySprite;
    case CharacterEmoji::Shy: return &shySprite;
    case CharacterEmoji::Think: return &thinkSprite;
    case CharacterEmoji::Uncomfortable: return &uncomfortableSprite;
    case CharacterEmoji::Dead: return &deadSprite;
    case CharacterEmoji::Check: return &checkSprite;
    case CharacterEmoji::NoSmoking: return &noSmokingSprite;
    case CharacterEmoji::crazy: return &crazySprite;
    case CharacterEmoji::GetHight: return &getHightSprite;
    case CharacterEmoji::MoveRight: return &moveRightSprite;
    case CharacterEmoji::Scare: return &scareSprite;
    case CharacterEmoji::Silence: return &silenceSprite;
    case CharacterEmoji::Sleep: return &sleepSprite;
    case CharacterEmoji::Uncomfortable2: return &uncomfortable2Sprite;
    case CharacterEmoji::Welcome: return &welcomeSprite;
    case CharacterEmoji::Blink: return &blinkSprite;
    case CharacterEmoji::Kiss: return &kissSprite;
    case CharacterEmoji::Lips: return &lipsSprite;
    case CharacterEmoji::Lovely: return &lovelySprite;
    case CharacterEmoji::Evil: return &evilSprite;
    case CharacterEmoji::Angel: return &angelSprite;
  }
  return nullptr;
}

void EmojiAndText::ShowEmoji(CharacterEmoji characterEmoji) {
  // Only the object goes off here; a timed text show still pending keeps running and can take the
  // bubble back later.
  if (engine::Object* balloon = BalloonPart()) balloon->SetActive(false);
  if (engine::Object* part = EmojiPart()) part->SetActive(true);
  if (imageEmojiAnimator) imageEmojiAnimator->Play("Show");
  // A value without a picture (an unknown one, or Cry with no sprite set) keeps the last picture.
  const engine::SpriteRef* picture = SpriteFor(characterEmoji);
  if (imageEmoji && picture && !picture->name().empty()) imageEmoji->SetSprite(*picture);
}

// ---- text balloon

void EmojiAndText::TurnOnTextVoice(const std::string& valueText, float delay, float width, float height) {
  // The text is captured by value, since the caller's string may be gone when the delay ends.
  GetSequence().AppendInterval(delay).AppendCallback(
      [this, valueText, width, height] { ShowTextVoice(valueText, width, height); });
}

void EmojiAndText::SetTextVoice(const std::string& valueText, float duration, float delay, float width,
                                float height) {
  // The text ids differ from the emoji ids, so a new text show replaces a pending text show but
  // leaves a timed emoji show in place.
  KillId("textVoice");
  GetSequence()
      .AppendInterval(delay)
      .AppendCallback([this, valueText, width, height] {
        KillId("textVoiceOff");
        TurnOnTextVoice(valueText, 0, width, height);
      })
      .AppendInterval(duration)
      .AppendCallback([this] { TurnOffTextVoice(true); })
      .SetId(TweenId("textVoice"));
}

void EmojiAndText::TurnOffTextVoice(bool useAnim) {
  KillId("textVoice");
  if (useAnim) {
    if (textVoiceAnimator) textVoiceAnimator->Play("Hide");
    GetSequence()
        .AppendInterval(kHideSeconds)
        .AppendCallback([this] {
          if (engine::Object* part = BalloonPart()) part->SetActive(false);
        })
        .SetId(TweenId("textVoiceOff"));
  } else if (engine::Object* part = BalloonPart()) {
    part->SetActive(false);
  }
}

void EmojiAndText::ShowTextVoice(const std::string& valueText, float width, float height) {
  if (engine::Object* part = EmojiPart()) part->SetActive(false);
  // Sized before the balloon is switched on, so it does not come up with the previous text's size.
  if (rectTransformTextTalk) rectTransformTextTalk->SetSize({width, height});
  if (engine::Object* balloon = BalloonPart()) balloon->SetActive(true);
  if (textVoiceAnimator) textVoiceAnimator->Play("Show");
  if (textVoice) textVoice->SetText(valueText);
}

// ---- both

void EmojiAndText::TurnOffEmojiAndTextVoice() {
  TurnOffEmoji(true);
  TurnOffTextVoice(true);
  KillAllSequences();
}

void EmojiAndText::SetSortLayerLast() { transform().SetAsLastSibling(); }

void EmojiAndText::SetValue(int ownerId, engine::Object* follow, float space) {
  targetFollow = engine::Ref<engine::Object>(follow);
  id = ownerId;
  spaceUI = space;
  // Started after targetFollow is set, because the routine tests it. A null target counts as gone
  // and sends the bubble back to the pool.
  StartRoutine(DisableWithTarget());
}

engine::Routine EmojiAndText::DisableWithTarget() {
  auto gone = [this] { return !targetFollow || !targetFollow->activeInHierarchy(); };
  co_await engine::WaitUntil(gone);
  // Without a manager the routine simply ends and the bubble stays where it is.
  if (EmojiAndTextManager* manager = EmojiAndTextManager::Instance()) manager->ReturnToPool(this);
}

// ---- life cycle

void EmojiAndText::OnCreate() {
  // Both parts start switched off, so a new bubble displays nothing until a show runs.
  if (engine::Object* balloon = BalloonPart()) balloon->SetActive(false);
  if (engine::Object* part = EmojiPart()) part->SetActive(false);
}

void EmojiAndText::OnDisable() {
  // Hidden without animation on purpose: an animated hide would queue a switch-off that
  // KillAllSequences below cancels, leaving the part active for the next use.
  TurnOffEmoji(false);
  TurnOffTextVoice(false);
  // An empty target also makes OnLateUpdate leave the position alone.
  targetFollow.reset();
  KillAllSequences();
}

void EmojiAndText::OnDestroy() { KillAllSequences(); }

void EmojiAndText::OnLateUpdate() {
  if (!targetFollow) return;
  const engine::Vec3 p = targetFollow->transform().position();
  // A target at (2, 3) with spaceUI 1.5 puts the bubble at (2, 4.5); z is fixed at 0 whatever the
  // target's depth.
  transform().SetPosition({p.x, p.y + spaceUI, 0});
}
