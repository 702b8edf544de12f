// The menus in the whole game scene: the start-up path (loading screen, then the menu or the first
// level; straight into the stage with the test map), the main story started from the menu at the
// level the debug widget stored, and the pause panel over a running stage (frozen story, resume at
// the chosen speed, one answer per opening, replay, home through an interstitial).
#include "engine/audio/AudioSource.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "game/core/ChapStageBase.h"
#include "game/core/ControllManager.h"
#include "game/core/DataGame.h"
#include "game/core/GlobalVariables.h"
#include "game/core/LevelManager.h"
#include "game/core/LoadingManager.h"
#include "game/core/NextAndPrev.h"
#include "game/ui/PanelFreeGift.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/PanelPause.h"
#include "game/ui/SetLevel.h"
#include "tests/game/MenuSceneFixture.h"

using engine::Preferences;

namespace {

/// A stage whose story is a clock: it counts game seconds, and can be told to end.
class ClockStage : public ChapStageBase {
 public:
  // Finished one-second loops of the story. It stands still while the story is frozen, so tests
  // compare it before and after stepping.
  int seconds = 0;
  void SetDataStart() override {
    ChapStageBase::SetDataStart();
    engine::Sequence s = GetSequence();
    // The interval comes before the callback, so the first count falls at 1 s and not at the
    // start; -1 repeats the pair without end. After 2.05 s of game time the count is therefore 2.
    s.AppendInterval(1);
    s.AppendCallback([this] { ++seconds; });
    s.SetLoops(-1);
  }
};

}  // namespace

// Runs the whole game scene, with ClockStage in place of a level's own stage so that timing does
// not depend on level content. Launch returns before the first frame, which lets a test still
// place objects or set handlers. Project settings and preferences that start-up reads have to be
// set before Launch.
class GameFlowTest : public MenuSceneFixture {
 protected:
  // The value picks the start-up route: 0 for a new player, who goes straight into a level, 1 for
  // a returning one, who gets the menu. It is saved before LaunchGame so that start-up finds it.
  void Launch(int openFirstPlayGame) {
    Preferences::SetInt(DataGame::openFirstPlayGame, openFirstPlayGame);
    Preferences::Save();
    LaunchGame();
    menu = world().FindFirstObjectOfType<PanelMainMenu>();
    levels = LevelManager::instance.get();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(levels, nullptr);
  }
  LoadingManager* Loading() { return LoadingManager::instance.get(); }
  /// Opens a stage as a loaded level would be opened.
  ClockStage* OpenStage(int level = 4) {
    // The order matters: the level number is set and the stage handed to the manager before
    // SetDataStartStage starts it, since that call takes no stage of its own.
    levels->levelCurrent = level;
    engine::Object* o = world().CreateObject("ClockStage", levels->object());
    auto* stage = o->AddComponent<ClockStage>();
    levels->StageBase(stage);
    levels->SetDataStartStage();
    Frames(1);
    return stage;
  }

  PanelMainMenu* menu = nullptr;
  LevelManager* levels = nullptr;
};

TEST_F(GameFlowTest, AReturningPlayerSeesTheMenuWhenTheStartUpScreenCloses) {
  Launch(1);
  Frames(1);
  EXPECT_TRUE(Loading()->IsLoading());
  EXPECT_FALSE(menu->isOpenning);
  const double took = StepUntil([this] { return menu->isOpenning; }, 5);
  EXPECT_NEAR(took, 3.35, 3 * kFrame);
  EXPECT_FALSE(Loading()->IsLoading());
  // Comparing with an optional holding true also fails when the variable was never set, which a
  // plain bool could not tell from false.
  EXPECT_EQ(GlobalVariables::Get<bool>("AdsBanerShow"), std::optional<bool>(true));
  EXPECT_FALSE(levels->stageBase) << "nothing loads";
}

TEST_F(GameFlowTest, ANewPlayerGoesStraightIntoTheSavedMainStoryLevel) {
  Launch(0);
  // 3.2 s and then 3.5 s lie on either side of the roughly 3.35 s at which the start-up screen
  // closes. The first-run mark changes between them, so quitting during start-up leaves the player
  // a new one.
  StepFor(3.2);
  EXPECT_EQ(SavedInt(DataGame::openFirstPlayGame), 0) << "not before the first level load";
  StepFor(0.3);
  EXPECT_EQ(SavedInt(DataGame::openFirstPlayGame), 1);
  EXPECT_EQ(GlobalVariables::Get<bool>("AdsBanerShow"), std::optional<bool>(false));
  EXPECT_FALSE(menu->isOpenning);
  EXPECT_EQ(levels->modeGame, ModeGame::MainGame);
  EXPECT_EQ(levels->levelCurrent, 1);
  EXPECT_TRUE(Loading()->IsLoading()) << "the level's own loading screen";
}

TEST_F(GameFlowTest, TheTestMapStartsTheStageAtOnceWithoutLoadingScreenOrMenu) {
  InformationProject info = InformationProject::Defaults();
  info.testMap = true;
  InformationProject::SetShared(info);
  Launch(0);
  // The stage the scene holds, there before the first frame.
  engine::Object* o = world().CreateObject("ClockStage", levels->object());
  // Switched off first, so that finding it active after one frame proves that start-up opened it.
  o->SetActive(false);
  auto* stage = o->AddComponent<ClockStage>();
  levels->StageBase(stage);
  Frames(1);
  EXPECT_FALSE(Loading()->IsLoading());
  EXPECT_TRUE(o->activeSelf()) << "opened at once";
  StepFor(2.05);
  EXPECT_EQ(stage->seconds, 2) << "the story runs";
  EXPECT_FALSE(menu->isOpenning);
  EXPECT_FALSE(Loading()->IsLoading());
  EXPECT_EQ(SavedInt(DataGame::openFirstPlayGame), 0) << "no first-run routing";
  EXPECT_EQ(levels->stageBase.get(), stage) << "no level loaded over it";
}

// Follows the level number from the widget's field through the stored preference to the main story
// button, which has to read it at the tap and not keep the level known at start-up.
TEST_F(GameFlowTest, TheMainStoryStartsAtTheLevelTheDebugWidgetStored) {
  Preferences::SetInt(DataGame::isDebug, 1);
  InformationProject info = InformationProject::Defaults();
  info.showButtonDebug = true;  // else start-up clears the debug switch
  InformationProject::SetShared(info);
  Launch(1);
  ASSERT_GE(StepUntil([this] { return menu->isOpenning; }), 0);
  StepFor(0.5);
  SetLevel* widget = SetLevel::instance.get();
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(widget->object()->activeInHierarchy());
  widget->inputField->SetText("12");
  Tap(widget->buttonSetLevel->object());
  Tap(menu->buttonMainStory->object());
  EXPECT_EQ(levels->modeGame, ModeGame::MainGame);
  EXPECT_EQ(levels->levelCurrent, 12);
  EXPECT_TRUE(Loading()->IsLoading());
  WaitClosed(menu);
}

TEST_F(GameFlowTest, PauseFreezesTheStoryAndResumeOnceAppliesTheChosenSpeed) {
  Launch(1);
  ASSERT_GE(StepUntil([this] { return menu->isOpenning; }), 0);
  menu->Hide();
  ClockStage* stage = OpenStage();
  ControllManager* hud = levels->controllManager.get();
  PanelPause* pause = hud->panelPause.get();
  ASSERT_NE(pause, nullptr);
  // One loop is complete and a little of the second has run. The pause has to keep that remainder,
  // since the count is expected to be 2 after the closing time and 1.05 s more.
  StepFor(1.1);
  ASSERT_EQ(stage->seconds, 1);

  Tap(hud->buttonPause->object());
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0);
  EXPECT_TRUE(engine::AudioListener::pause());
  StepFor(2);
  EXPECT_EQ(stage->seconds, 1) << "the story is frozen";
  EXPECT_TRUE(pause->isOpenning);

  hud->nextAndPrev->OnClickNext();
  hud->nextAndPrev->OnClickNext();  // x3, taking effect only on resume
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0);
  Tap(pause->buttonResume->object());
  EXPECT_FLOAT_EQ(world().time().timeScale(), 3);
  EXPECT_FALSE(engine::AudioListener::pause());
  // Set back by hand so that a second resume would show: with the scale left at 3, applying x3
  // again would look the same as doing nothing.
  world().time().SetTimeScale(1);
  pause->ClickResume();  // a second answer of the same opening
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1) << "resumed once";
  WaitClosed(pause);
  StepFor(1.05);
  EXPECT_EQ(stage->seconds, 2);
}

TEST_F(GameFlowTest, ReplayFromThePauseClosesItAndReloadsTheLevel) {
  Launch(1);
  ASSERT_GE(StepUntil([this] { return menu->isOpenning; }), 0);
  menu->Hide();
  OpenStage(4);
  ControllManager* hud = levels->controllManager.get();
  hud->PauseGame();
  // Gives the pause panel time to open before it is answered.
  StepFor(0.5);
  hud->OnClickReplay();
  // The listener's pause is global, so leaving it set would keep the reloaded level silent.
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_FALSE(hud->panelPause->AcceptsAnswer()) << "closing";
  EXPECT_FALSE(levels->stageBase) << "the old stage is gone";
  EXPECT_TRUE(Loading()->IsLoading());
  WaitClosed(hud->panelPause.get());
}

TEST_F(GameFlowTest, HomeTearsTheLevelDownBeforeTheInterstitialAndShowsTheMenuAfterIt) {
  std::function<void()> adClosed;
  // Both start with the opposite of what is expected, so the checks below fail if the ad handler
  // is never called.
  int adLevel = -1;
  bool stageAtAsk = true;
  Launch(1);
  // The handler keeps `done` and does not call it, so the ad stays open for as long as the test
  // wants. It looks at stageBase at the moment of asking, which proves that the level was torn
  // down first and not merely by the end.
  MenuAds::SetHandlers({{}, [&](int level, std::function<void()> done) {
                          adLevel = level;
                          stageAtAsk = static_cast<bool>(levels->stageBase);
                          adClosed = std::move(done);
                        }, {}});
  ASSERT_GE(StepUntil([this] { return menu->isOpenning; }), 0);
  menu->Hide();
  Preferences::SetInt(DataGame::levelMainStoryCurrent, 4);
  Preferences::Save();
  ClockStage* stage = OpenStage(4);
  // Leaves a result check pending, which must not run once the player has gone home.
  stage->ShowEnd();  // its result check would come 2.5 s later
  ControllManager* hud = levels->controllManager.get();
  hud->PauseGame();
  StepFor(0.5);
  Tap(hud->panelPause->buttonHome->object());
  EXPECT_EQ(adLevel, 4) << "the level being played";
  EXPECT_FALSE(stageAtAsk) << "torn down before the ad";
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1);
  // Longer than the 2.5 s of the pending result check, and at time scale 1, so a check that
  // survived the teardown would have run by now.
  StepFor(4);  // the ad is up, the game clock runs
  EXPECT_EQ(SavedInt(DataGame::levelMainStoryCurrent), 4) << "the quit level is not saved";
  EXPECT_FALSE(menu->isOpenning);
  EXPECT_TRUE(hud->panelPause->isOpenning);
  ASSERT_TRUE(adClosed);
  // The menu opens inside this call; no frame is stepped before it is checked. Until then the
  // pause panel stays open behind the ad.
  adClosed();
  EXPECT_TRUE(menu->isOpenning);
  WaitClosed(hud->panelPause.get());
  EXPECT_EQ(levels->levelCurrent, 4);
}

TEST_F(GameFlowTest, ClosingTheFreeGiftRunsTheLevelManagersContinuation) {
  struct Case {
    bool levelOpened;
    int coins;
    bool menuAfter;
    bool initLevelAfter;
  };
  // Without an opened level, closing the gift leaves the menu closed. With one, 5 coins bring the
  // menu back and keep initLevel, while 20 coins leave the menu closed and clear it. The coin
  // limit lies between the two and is not pinned here.
  for (Case c : {Case{false, 5, false, false}, Case{true, 5, true, true}, Case{true, 20, false, false}}) {
    Preferences::SetInt(DataGame::coinTotal, c.coins);
    Launch(1);
    ASSERT_GE(StepUntil([this] { return menu->isOpenning; }), 0);
    PanelFreeGift* gift = PanelFreeGift::instance.get();
    // The continuation already exists before the gift is first shown, so closing it has something
    // to run.
    ASSERT_TRUE(gift->CallClose) << "set although the panel comes after the level manager";
    menu->Hide();
    WaitClosed(menu);
    // Set by hand after the menu has closed and before the gift does, because the continuation
    // reads it at the close.
    levels->initLevel = c.levelOpened;
    ShowAndWait(gift);
    Tap(gift->buttonClose->object());
    WaitClosed(gift);
    EXPECT_EQ(menu->isOpenning, c.menuAfter) << c.levelOpened << " " << c.coins;
    EXPECT_EQ(levels->initLevel, c.initLevelAfter) << c.levelOpened << " " << c.coins;
  }
}
