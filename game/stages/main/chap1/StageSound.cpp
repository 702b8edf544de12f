/*
 * Looks up the audio manager anew on each call and passes the chapter's sound requests on to it.
 */
#include "game/stages/main/chap1/StageSound.h"

void StageSound::Effect(const char* sound, float delay, float volume) {
  // Volume goes before delay here, the reverse of this method's own order.
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(sound, volume, delay);
}

AudioPlayer* StageSound::Loop(const char* sound, float delay) {
  AudioManager* audio = AudioManager::Instance();
  return audio ? audio->PlayLooppedSound(sound, 1, delay) : nullptr;
}

void StageSound::StopLoops() {
  if (AudioManager* audio = AudioManager::Instance()) audio->Stop(AudioManager::PlayingType::LoopedSound);
}
