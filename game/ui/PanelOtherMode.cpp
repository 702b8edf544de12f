/*
 * Handles the three side modes through one table that ties each mode to its button pair, level
 * settings, unlock preference and analytics event. OnCreate walks the table to connect the buttons
 * and show the stored lock state, and OpenMode searches it for the mode pressed. A new side mode
 * therefore needs a row here as well as its button field.
 */
#include "game/ui/PanelOtherMode.h"

#include "engine/io/Preferences.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"
#include "game/core/LevelManager.h"
#include "game/services/FirebasePushEvent.h"
#include "game/ui/PanelMainMenu.h"

STORYBET_REGISTER_COMPONENT(PanelOtherMode, "PanelOtherMode")

namespace {

// Button and level settings are pointers to members, so the table can be constant and is applied
// to whichever panel and settings record is at hand.
struct SideMode {
  engine::Ref<ButtonsOtherMode> PanelOtherMode::*button;
  ModeGame mode;
  InforLevel InformationProject::*levels;
  const char* unlockKey;
  const char* event;
};

constexpr SideMode kSideModes[] = {
    {&PanelOtherMode::buttonLifeStory, ModeGame::LifeGame, &InformationProject::inforLevelsLifeStory,
     DataGame::unlockLifeStory, DataGame::fbUNLOCK_LIFE_MODE},
    {&PanelOtherMode::buttonLoveStory, ModeGame::LoveGame, &InformationProject::inforLevelsLoveStory,
     DataGame::unlockLoveStory, DataGame::fbUNLOCK_LOVE_MODE},
    {&PanelOtherMode::buttonPhysical, ModeGame::PhysicsGame, &InformationProject::inforLevelsPhysical,
     DataGame::unlockPhysical, DataGame::fbUNLOCK_PHYSIC_MODE},
};

void PlayButtonSound() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f);
}

}  // namespace

void PanelOtherMode::OnCreate() {
  PopupBase::OnCreate();
  if (!informationProject) informationProject = &InformationProject::Shared();
  const engine::Ref<PanelOtherMode> self(this);
  if (buttonClose)
    buttonClose->onClick.AddListener([self] {
      if (!self) return;
      PlayButtonSound();
      self->Hide();
    });
  for (const SideMode& side : kSideModes) {
    ButtonsOtherMode* pair = (this->*side.button).get();
    if (!pair) continue;
    if (pair->buttonOpenMode)
      pair->buttonOpenMode->onClick.AddListener([self, mode = side.mode] {
        if (self) self->OpenMode(mode);
      });
    // A preference that was never written reads as 0, so a mode starts out locked.
    pair->SetActiveUnlockOj(engine::Preferences::GetInt(side.unlockKey, 0) != 0);
    // Captures just the two constant strings and not the panel, so it stays valid whatever happens
    // to the panel.
    pair->callbackUnlockMode = [unlockKey = side.unlockKey, event = side.event] {
      if (FirebasePushEvent* events = FirebasePushEvent::intance.get()) events->LogEvent(event);
      engine::Preferences::SetInt(unlockKey, 1);
      // Saved right away, so that an unlock is not lost if the application is killed soon after.
      engine::Preferences::Save();
    };
  }
}

// A mode without a row in the table starts nothing; the click sounds and the panel closes.
void PanelOtherMode::OpenMode(ModeGame mode) {
  PlayButtonSound();
  for (const SideMode& side : kSideModes) {
    if (side.mode != mode) continue;
    const InforLevel& levels = informationProject->*side.levels;
    // A saved level equal to the count still opens: with 10 playable levels, 10 starts and 11
    // brings the notice.
    if (levels.countLevelCanPlay < engine::Preferences::GetInt(LevelManager::LevelPreferenceKey(mode), 1)) {
      PanelMainMenu::ShowNoticeMoreLevelSoon();
    } else {
      LevelManager* manager = levelManager ? levelManager.get() : LevelManager::instance.get();
      if (manager) {
        manager->SetModeGame(mode);
        manager->LoadLevelSaved();
      }
      // Hidden only when the mode opens; after the notice the main menu stays up for the player to
      // choose again.
      if (mainMenu) mainMenu->Hide();
    }
  }
  Hide();
}
