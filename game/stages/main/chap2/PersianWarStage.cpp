#include "game/stages/main/chap2/PersianWarStage.h"

#include <utility>

#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"

void PersianWarStage::Effect(const char* sound) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(sound, 0.8f, 0);
}

void PersianWarStage::Talk() { Effect(DataGame::talkSound); }

engine::Ref<AudioPlayer> PersianWarStage::Loop(const char* sound, float volume) {
  AudioManager* audio = AudioManager::Instance();
  return engine::Ref<AudioPlayer>(audio ? audio->PlayLooppedSound(sound, volume, 0) : nullptr);
}

void PersianWarStage::Stop(const engine::Ref<AudioPlayer>& player) {
  if (player) player->Stop();
}

void PersianWarStage::TakeCast(std::initializer_list<CharacterBase*> cast) {
  for (CharacterBase* c : cast)
    if (c) c->SetChapStage(this);
}

void PersianWarStage::PlayLooped(std::initializer_list<CharacterBase*> who, const char* animation) {
  for (CharacterBase* c : who)
    if (c) c->SetActionCharacter(animation, true);
}

void PersianWarStage::Face(CharacterBase& who, bool right) { who.transform().SetLocalScale({right ? 1.f : -1.f, 1, 1}); }

engine::TrackEntry PersianWarStage::OnceThenIdle(CharacterBase& who, const char* animation, std::function<void()> onEvent) {
  engine::TrackEntry blow = who.SetActionCharacter(animation, false);
  who.AddActionCharacter("Idle", true, 0);
  if (onEvent) blow.OnEvent(*this, [onEvent = std::move(onEvent)](engine::TrackEntry, const engine::AnimationEvent&) { onEvent(); });
  return blow;
}

void PersianWarStage::FallDead(CharacterBase& victim, bool blood) {
  victim.SetActionCharacter("Fall", false);
  victim.AddActionCharacter("Dead", true, 0);
  if (blood) victim.ExploreBlood(1.3f);
  victim.HandleDestroy();
  Effect(DataGame::deadBoySound);
}

void PersianWarStage::ThrowSpear(SpearThrower& thrower, engine::Object* target, std::function<void()> onArrive) {
  engine::Ref<SpearThrower> who(&thrower);
  engine::Ref<engine::Object> at(target);
  OnceThenIdle(thrower, "Attack", [who, at, onArrive = std::move(onArrive)] {
    Effect(DataGame::hayySound);
    if (who && at) who->Shot(at.get(), onArrive, false);
  });
}
