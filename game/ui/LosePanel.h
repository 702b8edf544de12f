#pragma once
// The lose panel: takes the bet. Next and Home (the first press of either counts) take the coins
// with the loss effect, allow an interstitial 1.5 s later, tear the level down and route the
// player on, as the win panel does.
//
// A loss still pending is taken without the effect when the panel is destroyed (the application
// closing with the panel open) and when the window loses focus, so a kill after the result check
// cannot change the wallet's outcome; Next and Home then take only what is still owed.
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/ControllManager.h"
#include "game/core/LevelManager.h"
#include "game/ui/PopupBase.h"

class LosePanel : public PopupBase {
 public:
  /// Not used by the logic.
  engine::Ref<ControllManager> controllManager;
  engine::Ref<LevelManager> levelManager;
  /// The main menu.
  engine::Ref<PopupBase> panelMainMenu;
  engine::Ref<engine::Button> buttonHome;
  engine::Ref<engine::Button> buttonNextLevel;
  /// The amount lost.
  engine::Ref<engine::Text> textCoinDeport;
  /// The bet lost.
  int coinDeport = 0;
  /// The loss has been taken; true until the panel is first shown.
  bool isDeported = true;
  /// Next or Home was pressed.
  bool clickNextOrHome = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    PopupBase::DescribeFields(f);
    f.Add("controllManager", &LosePanel::controllManager);
    f.Add("levelManager", &LosePanel::levelManager);
    f.Add("panelMainMenu", &LosePanel::panelMainMenu);
    f.Add("buttonHome", &LosePanel::buttonHome);
    f.Add("buttonNextLevel", &LosePanel::buttonNextLevel);
    f.Add("textCoinDeport", &LosePanel::textCoinDeport);
    f.Add("coinDeport", &LosePanel::coinDeport);
    f.Add("isDeported", &LosePanel::isDeported);
    f.Add("clickNextOrHome", &LosePanel::clickNextOrHome);
  }

  /// The base's, then the Next and Home handlers.
  void OnCreate() override;
  /// A loss still pending is taken without the effect.
  void OnDestroy() override;
  /// Losing focus takes a pending loss without the effect.
  void OnApplicationFocus(bool hasFocus) override;

  /// coinDeport and the text "-<N> <sprite=0>".
  void SetCoinDeport(int countCoin);
  /// The base's, the level's question cleared from under the panel; then nothing pressed, the loss
  /// pending.
  void Show() override;

  void ClickNext();
  void ClickHome();

 private:
  void Leave(bool next);
  /// What is owed now and not yet taken, marked as taken.
  int TakeOwed();

  int taken_ = 0;
};
