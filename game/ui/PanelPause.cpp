/*
 * Leaves the pause by one of two ways, both of which restore the time scale and the audio listener
 * that the pause had stopped. clickedToHide is the latch they share: Show clears it, the first
 * press sets it, and later presses do nothing until the next showing.
 */
#include "game/ui/PanelPause.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/core/AudioManager.h"
#include "game/core/ControllManager.h"
#include "game/core/LevelManager.h"
#include "game/core/NextAndPrev.h"
#include "game/ui/MenuAds.h"
#include "game/ui/PanelMainMenu.h"

STORYBET_REGISTER_COMPONENT(PanelPause, "PanelPause")

void PanelPause::OnCreate() {
  AudioSwitchPanel::OnCreate();
  // A panel already named by the HUD is kept.
  if (controllManager && !controllManager->panelPause) controllManager->panelPause = engine::Ref<PanelPause>(this);
}

void PanelPause::OnStart() {
  AddSwitchHandlers();
  const engine::Ref<PanelPause> self(this);
  for (engine::Ref<engine::Button>* button : {&buttonClose, &buttonResume})
    if (*button)
      (*button)->onClick.AddListener([self] {
        if (self) self->ClickResume();
      });
  if (buttonHome)
    buttonHome->onClick.AddListener([self] {
      if (self) self->ClickHome();
    });
}

void PanelPause::Show() {
  clickedToHide = false;
  AudioSwitchPanel::Show();
}

void PanelPause::ClickResume() {
  if (clickedToHide) return;
  clickedToHide = true;
  // Normal speed is the fallback; nextAndPrev then sets its own speed below when the HUD has one.
  world()->time().SetTimeScale(1);
  engine::AudioListener::SetPause(false);
  PlayButtonSound();
  if (controllManager && controllManager->nextAndPrev) controllManager->nextAndPrev->SetTimeScale();
  Hide();
}

void PanelPause::ClickHome() {
  if (clickedToHide) return;
  clickedToHide = true;
  world()->time().SetTimeScale(1);
  // Stopped while the listener is still paused, so the level's sounds are not heard again for a
  // moment. The click is played after the listener resumes.
  if (AudioManager* audio = AudioManager::Instance()) audio->StopAll(false);
  engine::AudioListener::SetPause(false);
  PlayButtonSound();
  LevelManager* manager = levelManager ? levelManager.get() : LevelManager::instance.get();
  // Level and mode are read before DestroyLevel, so the ad request describes the level being left.
  // Without a manager they are 0 and MainGame.
  const int level = manager ? manager->levelCurrent : 0;
  const ModeGame mode = manager ? manager->modeGame : ModeGame::MainGame;
  if (manager) manager->DestroyLevel();
  const engine::Ref<PanelPause> self(this);
  MenuAds::ShowInterstitial(level, mode, [self] {
    // The continuation may run after an ad has closed, when the panel may no longer exist.
    if (!self) return;
    if (self->panelMainMenu) self->panelMainMenu->Show();
    self->Hide();
  });
}
