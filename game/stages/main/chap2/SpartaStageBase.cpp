/*
 * Sound and figure helpers for the steps of the Spartan stages. The audio manager is looked up on
 * each call, so without one the sounds are skipped and Loop hands back an empty Ref, which Pause,
 * UnPause and Stop accept.
 */
#include "game/stages/main/chap2/SpartaStageBase.h"

#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"

void SpartaStageBase::Effect(const char* sound, float volume, float delay) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(sound, volume, delay);
}

engine::Ref<AudioPlayer> SpartaStageBase::Loop(const char* sound, float volume) {
  if (AudioManager* audio = AudioManager::Instance()) return engine::Ref<AudioPlayer>(audio->PlayLooppedSound(sound, volume, 0));
  return {};
}

void SpartaStageBase::StopLoops() {
  if (AudioManager* audio = AudioManager::Instance()) audio->Stop(AudioManager::PlayingType::LoopedSound);
}

void SpartaStageBase::Pause(const engine::Ref<AudioPlayer>& player) {
  if (player) player->Pause();
}

void SpartaStageBase::UnPause(const engine::Ref<AudioPlayer>& player) {
  if (player) player->UnPause();
}

void SpartaStageBase::Stop(const engine::Ref<AudioPlayer>& player) {
  if (player) player->Stop();
}

void SpartaStageBase::Mirror(engine::Component& figure) {
  engine::Vec3 s = figure.object()->transform().localScale();
  // The flip is relative: x goes from 1 to -1 and a second call brings it back to 1.
  s.x = -s.x;
  figure.object()->transform().SetLocalScale(s);
}

engine::TrackEntry SpartaStageBase::OnceThenIdle(CharacterBase& figure, const char* animation) {
  engine::TrackEntry entry = figure.SetActionCharacter(animation, false);
  figure.AddActionCharacter("Idle", true, 0);
  // The entry returned is the one-shot, not the queued "Idle", so a caller's hooks follow the
  // attack.
  return entry;
}

void SpartaStageBase::StandardDeath(CharacterBase& victim) {
  Effect(DataGame::deadBoySound);
  Collapse(victim);
}

void SpartaStageBase::Collapse(CharacterBase& victim) {
  // "Fall" has to be set before "Dead" is queued, so that the body ends in the looped pose.
  victim.SetActionCharacter("Fall", false);
  victim.AddActionCharacter("Dead", true, 0);
  victim.HandleDestroy();
  victim.ExploreBlood(1.3f);
}
