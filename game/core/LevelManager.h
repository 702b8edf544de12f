#pragma once
// The level controller: the current mode and its level table, loading a mode's saved level by its
// scene address behind the loading screen, handing the stage its controller, the level's music, the
// wallet check at level open, the question, bet and Play interface, teardown, and the checks after a
// level. Present once in the game scene; reached through `instance`.
//
// A level's scene lives at "Assets/Prefabs/Levels/<Folder>/Chap<c>/<name>.prefab" (the file
// assets/Prefabs/Levels/<Folder>/Chap<c>/<name>.prefab.json), with <name> "Chap<c>-Stage<s>" in the
// main story and "<Folder>Chap<c>-Stage<s>" in the side modes.
//
// Only one level is made at a time: a load asked while a scene is still being made is ignored, so
// two quick taps on replay or Next load one level.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/io/AssetLoader.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/BetButton.h"
#include "game/core/ChapStageBase.h"
#include "game/core/InforLevel.h"
#include "game/core/InformationProject.h"
#include "game/core/ModeGame.h"
#include "game/core/TypeTextQuest.h"
#include "game/ui/NotEnoughCoins.h"

class ControllManager;
class PanelMainMenu;
class PanelOtherMode;
class LosePanel;
class RateUs;
class VictoryPanel;
class WatchStoryScript;

class LevelManager : public engine::Component {
 public:
  /// The scene's level manager, set at creation and empty once it is destroyed.
  static inline engine::Ref<LevelManager> instance;

  /// The Play button of the question; the current stage's Play handler is its only game listener.
  engine::Ref<engine::Button> buttonPlay;
  /// The current stage, or none.
  engine::Ref<ChapStageBase> stageBase;
  /// The settings record (InformationProject::Shared() unless a test sets another).
  const InformationProject* informationProject = nullptr;
  /// The HUD.
  engine::Ref<ControllManager> controllManager;
  engine::Ref<PanelMainMenu> panelMainMenu;
  engine::Ref<PanelOtherMode> panelOtherMode;
  ModeGame modeGame = ModeGame::MainGame;
  /// A copy of the current mode's level table.
  InforLevel inforLevel;
  /// The question panel ("Show", "Hide").
  engine::Ref<engine::Animator> questUIAnim;
  /// The bet panel ("Show", "Hide").
  engine::Ref<engine::Animator> betsUIAnim;
  /// The Play button ("Idle" = hidden, "Show", "Hide").
  engine::Ref<engine::Animator> playUIAnim;
  engine::Ref<engine::Text> textQuest;
  /// The HUD's level label.
  engine::Ref<engine::Text> textLevel;
  /// Carried for the stages; the logic does not read it.
  TypeTextQuest typeTextQuest = TypeTextQuest::WhoDieFirst;
  /// The story banner.
  engine::Ref<WatchStoryScript> watchStory;
  /// The bet buttons, first = the smallest bet.
  std::vector<engine::Ref<BetButton>> betButtons;
  /// "You bet": shown after Play.
  engine::Ref<engine::Object> textYouBetOj;
  /// "Choose a bet": the tutorial's hint.
  engine::Ref<engine::Object> textChooseABet;
  /// The bet in force.
  engine::Ref<BetButton> betSelected;
  /// Played when the question shows.
  engine::AudioClipPtr audioShowQuest;
  /// The level being played (not clamped to the mode's count).
  int levelCurrent = 1;
  /// Set when a loaded level has been opened (its loading screen closed).
  bool initLevel = false;
  /// The rating prompt and the result panels.
  engine::Ref<RateUs> rateUsPanel;
  engine::Ref<VictoryPanel> victoryPanel;
  engine::Ref<LosePanel> losePanel;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("buttonPlay", &LevelManager::buttonPlay);
    f.Add("stageBase", &LevelManager::stageBase);
    f.Add("controllManager", &LevelManager::controllManager);
    f.Add("panelMainMenu", &LevelManager::panelMainMenu);
    f.Add("panelOtherMode", &LevelManager::panelOtherMode);
    f.Add("modeGame", &LevelManager::modeGame);
    f.Add("questUIAnim", &LevelManager::questUIAnim);
    f.Add("betsUIAnim", &LevelManager::betsUIAnim);
    f.Add("playUIAnim", &LevelManager::playUIAnim);
    f.Add("textQuest", &LevelManager::textQuest);
    f.Add("textLevel", &LevelManager::textLevel);
    f.Add("typeTextQuest", &LevelManager::typeTextQuest);
    f.Add("watchStory", &LevelManager::watchStory);
    f.Add("betButtons", &LevelManager::betButtons);
    f.Add("textYouBetOj", &LevelManager::textYouBetOj);
    f.Add("textChooseABet", &LevelManager::textChooseABet);
    f.Add("betSelected", &LevelManager::betSelected);
    f.Add("audioShowQuest", &LevelManager::audioShowQuest);
    f.Add("levelCurrent", &LevelManager::levelCurrent);
    f.Add("initLevel", &LevelManager::initLevel);
    f.Add("rateUsPanel", &LevelManager::rateUsPanel);
    f.Add("victoryPanel", &LevelManager::victoryPanel);
    f.Add("losePanel", &LevelManager::losePanel);
  }

  /// The questions' texts.
  static constexpr const char* textWhoWon = "Who won ?";
  static constexpr const char* textWhoDieFirst = "Who Die First ?";
  /// The least a wallet must hold to play a level.
  static constexpr int kMinCoinsToPlay = 20;
  /// Seconds asked of the loading screen for a level.
  static constexpr float kLoadingSeconds = 0.5f;

  ChapStageBase* StageBase() const { return stageBase.get(); }
  void StageBase(ChapStageBase* stage) { stageBase = engine::Ref<ChapStageBase>(stage); }

  // ---- level flow
  /// Stores the mode and copies its level table; an out-of-range value copies nothing.
  void SetModeGame(ModeGame mode);
  /// Tears down the current level and loads the mode's saved level (ignored levels skipped).
  void LoadLevelSaved();
  /// Loads the scene of `level` of the current mode behind the loading screen. Ignored while a
  /// level scene is still being made.
  void LoadLevel(int level);
  /// Tears down the current stage (nothing when there is none).
  void DestroyLevel();
  /// Opens the loaded (or, in test mode, the present) stage.
  void SetDataStartStage();
  void NextLevel();
  void ReplayGame();
  /// Plays the level's music (the first list holding the level; "Musics/In Game 1" otherwise).
  void RunMusic();

  // ---- question and bets
  void SetTextQuest(TypeTextQuest type);
  void ShowQuest();
  void HideQuestAndBets();
  /// The bet panel shows with the bets the wallet covers offered and the others disabled; with
  /// `isSetSelectMin` the first bet the wallet covers is selected and in force.
  void ShowBets(bool isSetSelectMin);
  /// At Play: only the selected bet stays visible (the first one when none is), "You bet" shows
  /// just before it on its line.
  void HideBetsNotSelect();
  /// At teardown: every bet visible, offered and unselected, "You bet" hidden; betSelected kept.
  void SetDefaultBets();
  /// A bet button's click handler; a bet the wallet cannot cover is refused.
  void OnClickBet(BetButton* betButton);
  /// The wallet holds at least the bet's value.
  bool WalletCovers(const BetButton& bet) const;
  /// A result panel opens over the level: the question and the bets hide and the choice arrows go,
  /// so that nothing of the question shows beside or under the panel's edges.
  void ClearQuestionForResult();
  /// Hides the open result panel, if any.
  void CloseUIOpenning();

  // ---- checks
  /// The wallet holds at least 20 coins.
  bool CheckCoinBets() const;
  /// After a level: back to the menu when the mode is finished, or (main story, after every tenth
  /// level) when a side mode is unfinished.
  bool CheckShowBackMain();
  /// After levels 5, 15, 25 ... until the player has rated: the rating prompt.
  bool CheckShowRateStar();
  /// The not-enough-coins popup has closed with `answer`.
  void CallShowNotEnoughCoin(NotEnoughCoins::NumberTypeClick answer);
  /// The free-gift panel's close button.
  void CallCloseFreeGift();

  // ---- per mode
  /// "levelMainStoryCurrent", ...; nullptr for a value out of range.
  static const char* LevelPreferenceKey(ModeGame mode);
  /// "MainStory", "LifeStory", "LoveStory", "Physical"; nullptr out of range.
  static const char* SceneFolder(ModeGame mode);
  /// The level table of a mode in a settings record; nullptr out of range.
  static const InforLevel* LevelTable(const InformationProject& info, ModeGame mode);
  /// The scene address of `level` in `mode` for a mode of `countLevelCanPlay` levels (level < 1
  /// gives level 1's scene, a level above the count the last one's).
  static std::string LevelAddress(ModeGame mode, int level, int countLevelCanPlay);
  /// The music track of `level` in a level table; "" when no list holds it.
  static std::string MusicOfLevel(const InforLevel& table, int level);
  /// The task of the scene being made, or none.
  const std::shared_ptr<engine::LoadTask>& loadingTask() const { return loadingTask_; }

  void OnCreate() override;
  void OnDestroy() override;

 private:
  const InformationProject& Info() const;
  engine::Routine WaitForScene(std::shared_ptr<engine::LoadTask> task);
  engine::Routine OpenWithoutLoadingScreen(std::shared_ptr<engine::LoadTask> task);
  void OnLevelSceneReady(const std::shared_ptr<engine::LoadTask>& task);
  void OnLevelOpened();
  void ResetFlash();
  void StopLoopedAndEffects();
  /// Puts "You bet" on the line of `bet`, ending just before it.
  void PlaceYouBetBeside(BetButton& bet);

  std::shared_ptr<engine::LoadTask> loadingTask_;
};
