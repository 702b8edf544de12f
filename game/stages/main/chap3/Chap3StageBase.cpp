/*
 * Wraps the audio manager and the tween library in short calls for the chapter's scripts. The
 * sound helpers do nothing when there is no audio manager, and a looped player is handed back to
 * the caller, who keeps it and later passes it to Stop.
 */
#include "game/stages/main/chap3/Chap3StageBase.h"

#include "engine/tween/Tweens.h"

AudioPlayer* Chap3StageBase::Loop(const char* sound, float volume) {
  AudioManager* audio = AudioManager::Instance();
  return audio ? audio->PlayLooppedSound(sound, volume, 0) : nullptr;
}

void Chap3StageBase::Effect(const char* sound, float delay) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(sound, 0.8f, delay);
}

void Chap3StageBase::StopLoops() {
  if (AudioManager* audio = AudioManager::Instance()) audio->Stop(AudioManager::PlayingType::LoopedSound);
}

void Chap3StageBase::Stop(const engine::Ref<AudioPlayer>& player) {
  if (player) player->Stop();
}

// Linear easing keeps the speed constant, which suits a looped walk or run animation.
engine::Tween Chap3StageBase::MoveX(engine::Object* who, float x, float seconds) {
  return engine::Tweens::MoveX(engine::Ref<engine::Object>(who), x, seconds).SetEase(engine::Ease::Linear);
}

void Chap3StageBase::SetAlpha(engine::SpriteRenderer* sprite, float alpha) {
  if (!sprite) return;
  engine::Ref<engine::SpriteRenderer> target(sprite);
  // The accessors hold a reference and test it on each use, because the sprite may be gone by the
  // time the sequence runs them.
  auto get = [target] { return target ? target->color : engine::Color::White(); };
  auto set = [target](engine::Color c) {
    if (target) target->color = c;
  };
  GetSequence().Append(engine::Tweens::Fade(engine::Ref<engine::Trackable>(sprite), get, set, alpha, 0));
}
