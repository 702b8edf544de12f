/*
 * Keeps a test figure's requests in plain fields that tests can read back, and passes its
 * animations to track 0 of a skeleton when one is attached. Destruction raises the death notice at
 * once, while the object is still active, and a tween sequence deactivates it later.
 */
#include "stages/StandInCharacter.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/actors/CharacterDeathNotice.h"
#include "game/core/ButtonSelectManager.h"

STORYBET_REGISTER_COMPONENT(StandInCharacter, "StandInCharacter")

void StandInCharacter::OnCreate() {
  // The flag is read only here, so setting it after creation brings no button.
  if (!isShowButtonSelect) return;
  if (ButtonSelectManager* manager = ButtonSelectManager::Instance())
    buttonSelect = engine::Ref<ButtonSelect>(manager->GetButtonSelect(GetInstanceID(), object(), isCorrect, 120, 245, 2.4f));
}

engine::TrackEntry StandInCharacter::SetActionCharacter(const std::string& name, bool loop) {
  // Recorded before the skeleton check, so the name is kept even when nothing can play it.
  animAction = name;
  return skeletonAnimation ? skeletonAnimation->SetAnimation(0, name, loop) : engine::TrackEntry();
}

void StandInCharacter::AddActionCharacter(const std::string& name, bool loop, float delay) {
  // Names the queued animation at once, even while an earlier one still plays out its delay.
  animAction = name;
  if (skeletonAnimation) skeletonAnimation->AddAnimation(0, name, loop, delay);
}

void StandInCharacter::ExploreBlood(float height) { bloodHeights.push_back(height); }

void StandInCharacter::HandleDestroy() {
  // Like a character's death blink, it tells the death notice's listeners (the autoplay driver).
  CharacterDeathNotice::Raise(nullptr, object());
  engine::Tweens::Sequence(*this).AppendInterval(kVanishSeconds).AppendCallback([this] { object()->SetActive(false); });
}
