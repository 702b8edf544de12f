/*
 * Connects the menu's four buttons at creation and sets the surroundings of the menu each time it
 * is shown. Three of the buttons just open their panel, while the main story button compares the
 * saved level with the number of playable levels and then either starts the level manager or shows
 * the notice. The notice is static because the other-modes panel uses it too.
 */
#include "game/ui/PanelMainMenu.h"

#include "engine/core/Object.h"
#include "engine/io/Preferences.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"
#include "game/core/GlobalVariables.h"
#include "game/core/LevelManager.h"
#include "game/ui/MenuAds.h"
#include "game/ui/PanelFreeGift.h"
#include "game/ui/PanelOtherMode.h"
#include "game/ui/PanelSetting.h"
#include "game/ui/PopupNotification.h"
#include "game/ui/SetCoin.h"
#include "game/ui/SetLevel.h"
#include "game/ui/TextsLevelModesCurrent.h"

STORYBET_REGISTER_COMPONENT(PanelMainMenu, "PanelMainMenu")

namespace {

void PlayButtonSound() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f);
}

/// A button that plays the click and then shows `panel`.
template <class P>
void OpensPanel(engine::Ref<engine::Button>& button, engine::Ref<P>& panel) {
  // The panel reference is copied into the handler, so a panel assigned to the field after
  // OnCreate is not the one opened. It is tested at each press, and without a panel only the click
  // sounds.
  if (!button) return;
  button->onClick.AddListener([panel] {
    PlayButtonSound();
    if (panel) panel->Show();
  });
}

}  // namespace

void PanelMainMenu::ShowNoticeMoreLevelSoon() {
  PopupNotification* popup = PopupNotification::Instance.get();
  if (!popup) return;
  popup->SetValuePopup(NotificationType::Notification, PopupNotification::titleNotification,
                       PopupNotification::textMoreLevelSoon);
  popup->Show();
}

void PanelMainMenu::OnCreate() {
  PopupBase::OnCreate();
  // Set before any button can be pressed, since ClickMainStory dereferences it without a test.
  if (!informationProject) informationProject = &InformationProject::Shared();
  const engine::Ref<PanelMainMenu> self(this);
  if (buttonMainStory)
    buttonMainStory->onClick.AddListener([self] {
      if (self) self->ClickMainStory();
    });
  OpensPanel(buttonOtherStory, panelOtherMode);
  OpensPanel(buttonSettingUI, panelSetting);
  OpensPanel(buttonGetFreeGift, panelFreeGift);
}

void PanelMainMenu::Show() {
  PopupBase::Show();
  GlobalVariables::Set("AdsBanerShow", true);
  // Without the stored value 1 the three widgets are hidden; with it they are left as they are,
  // not switched on.
  if (engine::Preferences::GetInt(DataGame::isDebug, 0) != 1) {
    if (SetCoin* w = SetCoin::instance.get()) w->object()->SetActive(false);
    if (SetLevel* w = SetLevel::instance.get()) w->object()->SetActive(false);
    if (TextsLevelModesCurrent* w = TextsLevelModesCurrent::instance.get()) w->object()->SetActive(false);
  }
  MenuAds::ToggleBannerVisibility(true);
  if (SetLevel* w = SetLevel::instance.get()) w->RefreshValueModes();
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(DataGame::musicMainMenuSound, 0.5f);
}

void PanelMainMenu::ClickMainStory() {
  PlayButtonSound();
  // The saved level may equal the count: with 20 playable levels, a saved 20 still starts and 21
  // brings the notice. With nothing saved, level 1 is assumed. The menu stays open under the
  // notice.
  if (informationProject->inforLevelsMainStory.countLevelCanPlay <
      engine::Preferences::GetInt(DataGame::levelMainStoryCurrent, 1)) {
    ShowNoticeMoreLevelSoon();
    return;
  }
  Hide();
  LevelManager* manager = levelManager ? levelManager.get() : LevelManager::instance.get();
  if (!manager) return;
  // The mode goes first, because LoadLevelSaved is not told which mode's level to load.
  manager->SetModeGame(ModeGame::MainGame);
  manager->LoadLevelSaved();
}
