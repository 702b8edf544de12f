/*
 * Keeps three things in step for each switch: the stored preference, the audio players and the
 * on-screen widget. Showing the panel and pressing a button both go through UpdateMusic or
 * UpdateSound, so the three change together. Saving to disk is left to hiding or destruction,
 * which spares a write on each press.
 */
#include "game/ui/AudioSwitchPanel.h"

#include "engine/io/Preferences.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"

using engine::Preferences;

void AudioSwitchPanel::PlayButtonSound() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f);
}

void AudioSwitchPanel::UpdateMusic(bool turnOn) {
  Preferences::SetInt(DataGame::isMusic, turnOn ? 1 : 0);
  if (AudioManager* audio = AudioManager::Instance()) audio->TurnOnOff(AudioManager::PlayingType::Music, turnOn);
  if (toggeMusic) toggeMusic->SetValue(turnOn);
}

void AudioSwitchPanel::UpdateSound(bool turnOn) {
  Preferences::SetInt(DataGame::isSound, turnOn ? 1 : 0);
  if (AudioManager* audio = AudioManager::Instance()) {
    // One switch governs two kinds of playback, so both must be changed here or effects and loops
    // would disagree.
    audio->TurnOnOff(AudioManager::PlayingType::LoopedSound, turnOn);
    audio->TurnOnOff(AudioManager::PlayingType::Effect, turnOn);
  }
  if (toggeSound) toggeSound->SetValue(turnOn);
}

void AudioSwitchPanel::Show() {
  PopupBase::Show();
  // A preference that was never stored reads as 1, so both switches start on, and the updates
  // below then store that value.
  isMusicOn = Preferences::GetInt(DataGame::isMusic, 1) == 1;
  isSoundOn = Preferences::GetInt(DataGame::isSound, 1) == 1;
  UpdateMusic(isMusicOn);
  UpdateSound(isSoundOn);
}

void AudioSwitchPanel::Hide() {
  PopupBase::Hide();
  Preferences::Save();
}

void AudioSwitchPanel::OnDestroy() { Preferences::Save(); }

void AudioSwitchPanel::AddSwitchHandlers() {
  const engine::Ref<AudioSwitchPanel> self(this);
  if (buttonMusic)
    buttonMusic->onClick.AddListener([self] {
      if (!self) return;
      PlayButtonSound();
      // The new state comes from the stored value, not from isMusicOn: a stored 1 gives false, and
      // 0 gives true.
      self->isMusicOn = Preferences::GetInt(DataGame::isMusic, 1) != 1;
      self->UpdateMusic(self->isMusicOn);
    });
  if (buttonSound)
    buttonSound->onClick.AddListener([self] {
      if (!self) return;
      PlayButtonSound();
      self->isSoundOn = Preferences::GetInt(DataGame::isSound, 1) != 1;
      self->UpdateSound(self->isSoundOn);
    });
}
