#pragma once
// The win panel: pays the bet, optionally multiplied after a watched rewarded video, the
// multiplier being picked with PopupTouchMultipleWin and announced by PopupInforVictory. Next and
// Home (the first press of either counts) fly the coins into the counter, allow an interstitial,
// tear the level down and route the player on.
//
// The amount paid is the amount shown: the multiplier is fixed when the reward arrives (the text
// and the coins use that one value), and one below 1 (no zone hit yet in this run) counts as 1.
// The picker stops then, so that no later pick announces a multiplier that is not paid.
// A win still pending is paid without the effect when the panel is destroyed (the application
// closing with the panel open) and when the window loses focus, so a kill after the result check
// cannot change the wallet's outcome; Next and Home then pay only what is still owed.
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/ControllManager.h"
#include "game/core/LevelManager.h"
#include "game/ui/PopupBase.h"
#include "game/ui/PopupInforVictory.h"
#include "game/ui/PopupTouchMultipleWin.h"

class VictoryPanel : public PopupBase {
 public:
  engine::Ref<PopupTouchMultipleWin> popupTouchMultipleWin;
  engine::Ref<LevelManager> levelManager;
  /// Not used by the logic.
  engine::Ref<ControllManager> controllManager;
  /// The main menu.
  engine::Ref<PopupBase> panelMainMenu;
  /// The multiplier announcement.
  engine::Ref<PopupInforVictory> popupInforOj;
  engine::Ref<engine::Button> buttonHome;
  engine::Ref<engine::Button> buttonNextLevel;
  /// Multiplies the win against a rewarded video.
  engine::Ref<engine::Button> buttonMultipleReward;
  engine::Ref<engine::CanvasGroup> canvasGroupMultipleReward;
  /// The ad icon on the multiplier button.
  engine::Ref<engine::Object> adsMultipleReward;
  /// The amount won.
  engine::Ref<engine::Text> textCoinGeted;
  /// The bet won.
  int coinGeted = 0;
  /// The rewarded video was watched.
  bool clickRewardAds = false;
  /// The win has been paid; true until the panel is first shown.
  bool isAddCoined = true;
  /// Next or Home was pressed.
  bool clickNextOrHome = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    PopupBase::DescribeFields(f);
    f.Add("popupTouchMultipleWin", &VictoryPanel::popupTouchMultipleWin);
    f.Add("levelManager", &VictoryPanel::levelManager);
    f.Add("controllManager", &VictoryPanel::controllManager);
    f.Add("panelMainMenu", &VictoryPanel::panelMainMenu);
    f.Add("popupInforOj", &VictoryPanel::popupInforOj);
    f.Add("buttonHome", &VictoryPanel::buttonHome);
    f.Add("buttonNextLevel", &VictoryPanel::buttonNextLevel);
    f.Add("buttonMultipleReward", &VictoryPanel::buttonMultipleReward);
    f.Add("canvasGroupMultipleReward", &VictoryPanel::canvasGroupMultipleReward);
    f.Add("adsMultipleReward", &VictoryPanel::adsMultipleReward);
    f.Add("textCoinGeted", &VictoryPanel::textCoinGeted);
    f.Add("coinGeted", &VictoryPanel::coinGeted);
    f.Add("clickRewardAds", &VictoryPanel::clickRewardAds);
    f.Add("isAddCoined", &VictoryPanel::isAddCoined);
    f.Add("clickNextOrHome", &VictoryPanel::clickNextOrHome);
  }

  /// The base's, then the Next, Home and multiplier handlers.
  void OnCreate() override;
  /// A win still pending is paid without the effect.
  void OnDestroy() override;
  /// Losing focus pays a pending win without the effect.
  void OnApplicationFocus(bool hasFocus) override;

  /// coinGeted and the text "+<N> <sprite=0>".
  void SetCoinGeted(int countCoin);
  /// The base's, the level's question cleared from under the panel; then nothing pressed, nothing
  /// watched, the win pending.
  void Show() override;
  /// The base's; the picker opens, the multiplier button is offered with its ad icon.
  void CallShowed() override;
  /// The base's, then the announcement hides.
  void Hide() override;

  /// The multiplier button: "UIs/Button", then a rewarded video (ignored after Next or Home).
  void ClickMultipleReward();
  /// The rewarded video's answer: on true the multiplier is fixed and shown in the amount.
  void CallRewardAds(bool isWatched);
  void ClickNext();
  void ClickHome();

  /// The amount the panel pays: the bet times the fixed multiplier once the video was watched.
  long long AmountWon() const;
  /// The multiplier fixed when the reward arrived (1 without the video).
  int multiplierInForce() const { return clickRewardAds ? rewardMultiple_ : 1; }

 private:
  void Leave(bool next);
  /// What is owed now and not yet paid, marked as paid.
  long long TakeOwed();

  int rewardMultiple_ = 1;
  long long paid_ = 0;
};
