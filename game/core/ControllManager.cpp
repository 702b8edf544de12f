/*
 * Runs the in-level controls. Creation attaches the pause and replay handlers, pausing freezes
 * game time and sound before the panel appears, and replaying closes that panel, releases the
 * sound and hands over to the level manager. References from the scene are tested before use, so a
 * scene may leave some of them empty.
 */
#include "game/core/ControllManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"
#include "game/core/LevelManager.h"
#include "game/ui/PanelPause.h"

STORYBET_REGISTER_COMPONENT(ControllManager, "ControllManager")

void ControllManager::OnCreate() {
  // Must come first, because the debug tool line below dereferences the record. A record set
  // before creation is kept.
  if (!informationProject) informationProject = &InformationProject::Shared();
  if (buttonPause) buttonPause->onClick.AddListener(*this, [this] { PauseGame(); });
  if (buttonReplay) buttonReplay->onClick.AddListener(*this, [this] { OnClickReplay(); });
  if (toolDebug) toolDebug->SetActive(informationProject->showToolDebug);
}

void ControllManager::Show() {
  if (animator) animator->SetBool("isShow", true);
}

void ControllManager::Hide() {
  if (animator) animator->SetBool("isShow", false);
}

void ControllManager::PauseGame() {
  world()->time().SetTimeScale(0);
  engine::AudioListener::SetPause(true);
  if (panelPause)
    panelPause->Show();
  else
    engine::Log::Info("ControllManager: no pause panel in the scene");
}

void ControllManager::OnClickReplay() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f, 0);
  if (panelPause && panelPause->isOpenning) panelPause->Hide();
  // The sound the pause held comes back either way.
  engine::AudioListener::SetPause(false);
  ReplayGame();
}

void ControllManager::ReplayGame() {
  // The scene's own reference wins over the global instance; with neither, the call does nothing.
  if (LevelManager* manager = levelManager ? levelManager.get() : LevelManager::instance.get()) manager->ReplayGame();
}
