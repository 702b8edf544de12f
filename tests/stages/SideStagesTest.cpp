// The side-mode stages played through the real game scene: what happens between Play and the
// result check, and a level left open when nobody is struck.
#include "stages/LevelLoopFixture.h"

#include "game/actors/CharacterDeathNotice.h"
#include "game/services/AdsManager.h"
#include "game/stages/life/LifeStoryChap1Stage1.h"
#include "game/stages/physics/PhysicalChap1Stage1.h"
#include "game/stages/physics/PhysicalChap1Stage2.h"

using engine::Preferences;
using engine::RigidbodyConstraints2D;

namespace {

// Opens side-mode levels through the real scene and records who dies in them. A test calls
// OpenLevel first, which saves the level number, loads the level, swaps in a fresh death listener
// and waits for the question; then it picks, plays and reads deaths, isShowEnd and the logged
// events.
class SideStagesTest : public LevelLoopFixture {
 protected:
  void TearDown() override {
    // The listener's lambda holds this test and writes to its deaths, so it is taken off while the
    // test still exists.
    CharacterDeathNotice::RemoveListener(deathListener_);
    LevelLoopFixture::TearDown();
  }
  /// Level `level` of `mode` loaded and run to its question, deaths recorded from now on.
  template <class Stage>
  Stage* OpenLevel(int level, ModeGame mode = ModeGame::PhysicsGame) {
    // Each mode keeps its own saved level, and it is written before the game starts. Any mode
    // other than LifeGame writes the physics key.
    Preferences::SetInt(mode == ModeGame::LifeGame ? DataGame::levelLifeStoryCurrent : DataGame::levelPhysicalCurrent,
                        level);
    StartGame();
    // The side modes pass the interstitial's level gate: keep it shut so the result follows at once.
    AdsManager::instant->canShowInterWithTime = false;
    levels()->SetModeGame(mode);
    levels()->LoadLevelSaved();
    EXPECT_GE(StepUntil([this] { return levels()->initLevel && !LoadingManager::instance->IsLoading(); }), 0);
    // A test may open several levels. Without this removal the earlier listener would stay on and
    // each death would be recorded twice.
    CharacterDeathNotice::RemoveListener(deathListener_);
    deathListener_ = CharacterDeathNotice::AddListener(
        [this](const CharacterDeathNotice::Death& d) { deaths.push_back(d.name); });
    auto* stage = dynamic_cast<Stage*>(levels()->StageBase());
    // A gtest ASSERT cannot be used in a function that returns a value, so a stage of the wrong
    // type is reported here and handed back as null; callers assert on the result.
    EXPECT_NE(stage, nullptr);
    if (!stage) return nullptr;
    EXPECT_GE(StepUntil([stage] { return stage->isQuesting; }), 0) << "no question";
    Frames(20);
    return stage;
  }
  void PickAndPlay(CharacterBase& man) {
    TapChoice(man.buttonSelect.get());
    TapPlay();
  }
  // Looks only for the physics mode's events, win or fail, of the level in level_.
  bool ResultShown() const {
    return Count(Events(), "WIN_PhysicsGame_LEVEL_" + std::to_string(level_)) > 0 ||
           Count(Events(), "FAIL_PhysicsGame_LEVEL_" + std::to_string(level_)) > 0;
  }

  // Names in the order of death. OpenLevel does not clear them, so a test that opens a second
  // level must do so itself.
  std::vector<std::string> deaths;
  // Used by ResultShown to build event names. OpenLevel does not set it, so a test on another
  // level sets it too.
  int level_ = 1;

 private:
  int deathListener_ = 0;
};

}  // namespace

TEST_F(SideStagesTest, TheCarWaitsInItsLastStepUntilTheFirstDeathEndsTheLevel) {
  auto* stage = OpenLevel<PhysicalChap1Stage1>(1);
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(levels()->textQuest->text, "Who Die First ?");
  EXPECT_EQ(stage->buttonSelects.size(), 3u);
  // The man picked is the one who dies first, so the pick is right and the level ends in a WIN
  // event.
  PickAndPlay(*stage->normalDown);
  EXPECT_EQ(stage->stepAction, PhysicalChap1Stage1::StepAction::Step2);
  ASSERT_GE(StepUntil([this] { return !deaths.empty(); }), 0) << "the car struck nobody";
  EXPECT_EQ(deaths.front(), "NormalDown");
  EXPECT_TRUE(stage->isShowEnd);
  EXPECT_EQ(stage->stepAction, PhysicalChap1Stage1::StepAction::Step2) << "held until the end delay frees it";
  // A later victim (as a car on another course would strike) dies too, without a second check.
  stage->OnCarCollision(stage->normalTop->object());
  EXPECT_EQ(deaths, (std::vector<std::string>{"NormalDown", "NormalTop"}));
  StepFor(3);
  // Two men have died by now, yet the win is logged once.
  EXPECT_EQ(Count(Events(), "WIN_PhysicsGame_LEVEL_1"), 1) << testing::PrintToString(Events());
  EXPECT_EQ(Preferences::GetInt(DataGame::levelPhysicalCurrent, 0), 2);
}

TEST_F(SideStagesTest, ALevelWhereNobodyIsStruckStaysOpen) {
  struct Case {
    int level;
    const char* victim;
  };
  for (const Case c : {Case{1, "NormalDown"}, Case{2, "NormalOnGround"}}) {
    SCOPED_TRACE(c.level);
    level_ = c.level;
    deaths.clear();
    // The casts give both branches one pointer type. A null from OpenLevel stays null through them
    // and is caught by the assert below.
    ChapStageBase* stage = c.level == 1 ? static_cast<ChapStageBase*>(OpenLevel<PhysicalChap1Stage1>(1))
                                        : static_cast<ChapStageBase*>(OpenLevel<PhysicalChap1Stage2>(2));
    ASSERT_NE(stage, nullptr);
    // Out of the way before Play: the car or the rock now reaches nobody.
    stage->object()->Find(c.victim)->SetActive(false);
    // Whose button is tapped does not matter: with no death there is no result to judge the pick
    // by.
    TapChoice(stage->buttonSelects.front().get());
    TapPlay();
    StepFor(12);
    EXPECT_TRUE(deaths.empty());
    EXPECT_FALSE(stage->isShowEnd);
    EXPECT_FALSE(ResultShown());
  }
}

TEST_F(SideStagesTest, TheBeamIsFreeOnlyFromTheEndOfThePushForOnePointThreeSeconds) {
  level_ = 2;
  auto* stage = OpenLevel<PhysicalChap1Stage2>(2);
  ASSERT_NE(stage, nullptr);
  ASSERT_NE(stage->lineScalesRigi, nullptr);
  EXPECT_EQ(stage->lineScalesRigi->constraints(), RigidbodyConstraints2D::FreezeAll);
  PickAndPlay(*stage->normalOnGround);
  const double play = world().time().time;
  // Steps the world to t seconds after Play, then reads the beam. Ask for times in rising order,
  // because the clock cannot go back.
  auto beamAt = [&](double t) {
    StepUntil([&] { return world().time().time - play >= t; });
    return stage->lineScalesRigi->constraints();
  };
  EXPECT_EQ(beamAt(0.6), RigidbodyConstraints2D::FreezeAll);
  EXPECT_EQ(beamAt(0.8), RigidbodyConstraints2D::None);
  EXPECT_EQ(beamAt(1.9), RigidbodyConstraints2D::None);
  EXPECT_EQ(beamAt(2.1), RigidbodyConstraints2D::FreezeAll);
  ASSERT_GE(StepUntil([this] { return !deaths.empty(); }), 0) << "the rock struck nobody";
  EXPECT_EQ(deaths.front(), "NormalOnGround");
  const double death = world().time().time;
  // The wait's own result is not checked; if the end never came, the time comparison below would
  // fail.
  StepUntil([stage] { return stage->isShowEnd; });
  EXPECT_NEAR(world().time().time - death, 1.5, 0.05) << "the end comes 1.5 s after the first death";
  StepFor(3);
  EXPECT_EQ(Count(Events(), "WIN_PhysicsGame_LEVEL_2"), 1);
}

TEST_F(SideStagesTest, TheThrownChairKillsTheSmokerAndASecondTouchEndsNothingMore) {
  auto* stage = OpenLevel<LifeStoryChap1Stage1>(1, ModeGame::LifeGame);
  ASSERT_NE(stage, nullptr);
  // The walk over ended where the smoker stood when it began, less 2.
  EXPECT_NEAR(stage->normalHumanRight->object()->transform().position().x,
              stage->normalHumanLeft->object()->transform().position().x - 2, 1e-3);
  PickAndPlay(*stage->normalHumanLeft);
  ASSERT_GE(StepUntil([this] { return !deaths.empty(); }), 0) << "the chair never reached the smoker's chair";
  EXPECT_EQ(deaths, std::vector<std::string>{"NormalHumanLeft"});
  EXPECT_TRUE(stage->isShowEnd);
  EXPECT_EQ(stage->chairRight->parent(), stage->object()) << "thrown from the stage, not the hand";
  // Reports a second hit by hand, with the same chair, after the end has already been shown.
  stage->chairLeft->callCollion(stage->chairRight.get());
  StepFor(3);
  EXPECT_EQ(Count(Events(), "WIN_LifeGame_LEVEL_1"), 1) << "one result check";
  EXPECT_EQ(Preferences::GetInt(DataGame::levelLifeStoryCurrent, 0), 2);
}
