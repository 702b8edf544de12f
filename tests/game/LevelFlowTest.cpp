// The level controller's tables and checks, and the play-speed selector, in small worlds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "game/core/DataGame.h"
#include "game/core/LevelManager.h"
#include "game/core/NextAndPrev.h"

using engine::Preferences;

// The rows fit ten stages to a chapter, counted from 1: level 10 is still chapter 1 stage 10,
// level 11 opens chapter 2 at stage 1, and 15 is chapter 2 stage 5. The count is used to clamp the
// level, so 12 of 10 becomes stage 10.
TEST(LevelAddress, FollowsTheModeFolderChapterAndStage) {
  struct Case {
    ModeGame mode;
    int level;
    int count;
    const char* address;
  } cases[] = {
      {ModeGame::MainGame, 10, 30, "Assets/Prefabs/Levels/MainStory/Chap1/Chap1-Stage10.prefab"},
      {ModeGame::MainGame, 11, 30, "Assets/Prefabs/Levels/MainStory/Chap2/Chap2-Stage1.prefab"},
      {ModeGame::MainGame, 15, 30, "Assets/Prefabs/Levels/MainStory/Chap2/Chap2-Stage5.prefab"},
      {ModeGame::PhysicsGame, 10, 10, "Assets/Prefabs/Levels/Physical/Chap1/PhysicalChap1-Stage10.prefab"},
      {ModeGame::LoveGame, 3, 10, "Assets/Prefabs/Levels/LoveStory/Chap1/LoveStoryChap1-Stage3.prefab"},
      {ModeGame::LifeGame, 1, 10, "Assets/Prefabs/Levels/LifeStory/Chap1/LifeStoryChap1-Stage1.prefab"},
      // Below 1 the first scene, above the count the last one.
      {ModeGame::MainGame, 0, 30, "Assets/Prefabs/Levels/MainStory/Chap1/Chap1-Stage1.prefab"},
      {ModeGame::MainGame, -4, 30, "Assets/Prefabs/Levels/MainStory/Chap1/Chap1-Stage1.prefab"},
      {ModeGame::LifeGame, 12, 10, "Assets/Prefabs/Levels/LifeStory/Chap1/LifeStoryChap1-Stage10.prefab"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelManager::LevelAddress(c.mode, c.level, c.count), c.address) << c.level;
  // A mode outside the known values gives an empty address, even with a valid level and count,
  // instead of falling back to another mode's folder.
  EXPECT_EQ(LevelManager::LevelAddress(static_cast<ModeGame>(9), 1, 10), "");
}

// Each list holds level numbers separated by semicolons. Level 7 stands in two of them on purpose,
// so the result depends on the order in which the lists are searched; level 5 stands in none.
TEST(LevelMusic, TheFirstListInOrderPicksTheTrackAndNoneGivesNothing) {
  InforLevel t;
  t.levelsMusicPrepare = "4;7";
  t.levelsMusicFunny = "7";
  t.levelsMusicSadLoveSong = "9";
  EXPECT_EQ(LevelManager::MusicOfLevel(t, 7), DataGame::musicFunnySound) << "funny comes before prepare";
  EXPECT_EQ(LevelManager::MusicOfLevel(t, 4), DataGame::musicPrepareSound);
  EXPECT_EQ(LevelManager::MusicOfLevel(t, 9), DataGame::musicSadLoveSongSound);
  EXPECT_EQ(LevelManager::MusicOfLevel(t, 5), "");
}

// Gives each test a level manager in a small world, with known level counts and empty preferences.
// The tests set progress through Preferences and levelCurrent and then call the manager's checks
// directly, without stepping the world.
class LevelChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's
    // preferences file.
    dir = std::filesystem::temp_directory_path() / ("storybet-levelchecks-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Preferences::Open(dir / "prefs.json");
    Preferences::DeleteAll();
    info = InformationProject::Defaults();
    // The tests below depend on these counts: 31 is the first main level past the end, 11 the
    // first one in a side mode. They are shared before the manager is created, so it cannot meet
    // other values.
    info.inforLevelsMainStory.countLevelCanPlay = 30;
    info.inforLevelsLifeStory.countLevelCanPlay = 10;
    info.inforLevelsLoveStory.countLevelCanPlay = 10;
    info.inforLevelsPhysical.countLevelCanPlay = 10;
    InformationProject::SetShared(info);
    manager = world.CreateObject("Level")->AddComponent<LevelManager>();
  }
  void TearDown() override {
    // The shared information outlives the fixture, so the defaults go back for the tests that run
    // later in the same process.
    InformationProject::SetShared(InformationProject::Defaults());
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  InformationProject info;
  engine::World world;
  // Belongs to the world's "Level" object; the fixture only points at it.
  LevelManager* manager = nullptr;
};

TEST_F(LevelChecks, TheRatingPromptFollowsLevelsFiveFifteenTwentyFiveUntilRated) {
  // levelCurrent is the next level: the one just played is levelCurrent - 1.
  const std::pair<int, bool> cases[] = {{6, true}, {16, true}, {26, true}, {11, false}, {21, false}, {15, false}};
  // 6, 16 and 26 stand for finished levels 5, 15 and 25. The 15 in the table is the trap: it means
  // level 14 was just played, so a check on levelCurrent itself would wrongly prompt there.
  for (auto [next, shows] : cases) {
    manager->levelCurrent = next;
    EXPECT_EQ(manager->CheckShowRateStar(), shows) << "after level " << next - 1;
  }
  Preferences::SetInt(DataGame::rateUsSuccess, 1);
  // 16 prompted in the table above, so only the saved rating can make the answer false now.
  manager->levelCurrent = 16;
  EXPECT_FALSE(manager->CheckShowRateStar()) << "rated";
}

TEST_F(LevelChecks, BackToTheMenuWhenTheModeIsDoneOrASideModeWaitsAfterEveryTenthLevel) {
  manager->levelCurrent = 31;
  EXPECT_TRUE(manager->CheckShowBackMain()) << "no level 31";
  // After level 20: the life story at its last level counts as finished, the others are past it.
  Preferences::SetInt(DataGame::levelLifeStoryCurrent, 10);
  Preferences::SetInt(DataGame::levelLoveStoryCurrent, 11);
  Preferences::SetInt(DataGame::levelPhysicalCurrent, 12);
  // Level 20 was just played, so the side modes are looked at. Their saved levels 10, 11 and 12
  // all reach the count of 10, and none is left waiting.
  manager->levelCurrent = 21;
  EXPECT_FALSE(manager->CheckShowBackMain());
  // 9 is below the count of 10, so one unfinished side mode is enough to send the player back.
  Preferences::SetInt(DataGame::levelLoveStoryCurrent, 9);
  EXPECT_TRUE(manager->CheckShowBackMain()) << "the love story is unfinished";
  // The love story is still unfinished, but the level just played is 19, so the side modes are not
  // considered.
  manager->levelCurrent = 20;
  EXPECT_FALSE(manager->CheckShowBackMain()) << "only after a tenth level";
  // Changing the mode also brings in that mode's table, so the limit drops from 30 to 10 and level
  // 11 is past the end.
  manager->SetModeGame(ModeGame::LifeGame);
  manager->levelCurrent = 11;
  EXPECT_TRUE(manager->CheckShowBackMain()) << "the life story has ten levels";
  manager->levelCurrent = 10;
  EXPECT_FALSE(manager->CheckShowBackMain()) << "side modes never send to the other modes";
}

TEST_F(LevelChecks, AModeOutOfRangeIsStoredWithoutCopyingATable) {
  // Life mode goes first so that the table has a known count of 10. The invalid mode must then
  // change modeGame alone and leave that table in place.
  manager->SetModeGame(ModeGame::LifeGame);
  manager->SetModeGame(static_cast<ModeGame>(7));
  EXPECT_EQ(manager->inforLevel.countLevelCanPlay, 10);
  EXPECT_EQ(static_cast<int>(manager->modeGame), 7);
}

// The chosen speed lives in timeScaleSave, apart from the world's time scale. Next wraps from 3 to
// 1, while previous does not wrap from 1 to 3.
TEST_F(LevelChecks, PlaySpeedCyclesOneToThreeAndTakesEffectOnlyWhenApplied) {
  NextAndPrev* speed = world.CreateObject("Speed")->AddComponent<NextAndPrev>();
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    speed->OnClickNext();
    seen.push_back(speed->timeScaleSave);
    EXPECT_EQ(world.time().timeScale(), 1.0f) << "pressing leaves the game speed alone";
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 1}));
  speed->OnClickPrev();
  EXPECT_EQ(speed->timeScaleSave, 1) << "previous stops at x1";
  speed->OnClickNext();
  speed->OnClickNext();
  world.time().SetTimeScale(0);  // paused
  // Two presses took the choice from 1 to 3. The pause overwrote the world's scale with 0 but not
  // the saved choice, so resuming can bring back 3.
  speed->SetTimeScale();         // resumed
  EXPECT_EQ(world.time().timeScale(), 3.0f);
  // Unlike a press, the reset changes both the choice and the running game's speed at once.
  speed->SetDefault();
  EXPECT_EQ(speed->timeScaleSave, 1);
  EXPECT_EQ(world.time().timeScale(), 1.0f);
}

TEST(LevelInterfaceAnimators, HoldEveryStateTheLevelLoopPlays) {
  const std::pair<const char*, std::vector<const char*>> controllers[] = {
      {"UIPanel", {"Show", "Hide"}},          // question, bets, story banner
      {"PlayButton", {"Idle", "Show", "Hide"}},
      {"ShowHide", {"Show", "Hide"}},         // the HUD, driven by "isShow"
      {"Selected", {"Normal", "Selected"}},   // the choice arrow, driven by "isSelected"
  };
  for (const auto& [name, states] : controllers) {
    auto controller = engine::AnimatorController::Load(name);
    ASSERT_NE(controller, nullptr) << name;
    // FindState gives an index, so 0 is a valid find and a negative value means the state is
    // missing.
    for (const char* state : states) EXPECT_GE(controller->FindState(state), 0) << name << " " << state;
  }
  // The lambda uses the loaded controller without a null check. Both names passed to it were
  // loaded in the loop above, where ASSERT_NE ends the test if one is missing.
  auto has = [](const char* name, const char* parameter) {
    for (auto& p : engine::AnimatorController::Load(name)->parameters())
      if (p.name == parameter) return true;
    return false;
  };
  EXPECT_TRUE(has("ShowHide", "isShow"));
  EXPECT_TRUE(has("Selected", "isSelected"));
}
