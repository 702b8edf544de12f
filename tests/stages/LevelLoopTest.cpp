// The level loop played through the real game scene and the test stage, with scripted taps.
#include "stages/LevelLoopFixture.h"

#include "game/core/HandGuide.h"
#include "game/core/NextAndPrev.h"
#include "game/core/WatchStoryScript.h"

using engine::Preferences;

// Plays the level loop from loading to result with scripted taps and checks what it leaves behind:
// flags on the stage, analytics events, the saved level, coins and animator states. The usual path
// is StartLevel, RunToQuestion, TapChoice, an optional TapBet, TapPlay, then StepUntil the stage
// reports isShowEnd, when the end begins, or isEnding, when the win or loss has been counted.
// Other tests break into that path with a replay, a pause or an early end. StepUntil's limit is in
// unscaled time, so it also runs out while the game is paused.
TEST_F(LevelLoopFixture, APickABetAndPlayRunTheStoryToAWinThatAdvancesTheSavedLevel) {
  StartLevel();
  ASSERT_NE(stage(), nullptr);
  EXPECT_EQ(levels()->textLevel->text, "Level 2");
  EXPECT_EQ(levels()->textQuest->text, "Who Die First ?");
  EXPECT_EQ(Count(Events(), "PLAY_MainGame_LEVEL_2"), 1);
  RunToQuestion();
  ASSERT_EQ(stage()->buttonSelects.size(), 2u);
  EXPECT_EQ(levels()->betSelected.get(), levels()->betButtons[0].get()) << "the smallest bet preselected";
  EXPECT_TRUE(HandGuide::instance->IsGuiding());

  TapChoice(stage()->villager->buttonSelect.get());
  EXPECT_TRUE(stage()->villager->buttonSelect->isSelected);
  EXPECT_FALSE(HandGuide::instance->IsGuiding()) << "the first choice stops the hand";
  TapBet(1);
  TapPlay();
  EXPECT_FALSE(stage()->isQuesting);
  // Button 1 is the 50 bet; buttons 0 and 2 stand for 20 and 100.
  EXPECT_EQ(Count(Events(), "LEVEL_MainGame_2_BET_50"), 1);
  EXPECT_FALSE(levels()->betButtons[0]->object()->activeSelf());
  EXPECT_TRUE(levels()->betButtons[1]->object()->activeSelf());
  EXPECT_FALSE(levels()->betButtons[2]->object()->activeSelf());
  EXPECT_TRUE(levels()->textYouBetOj->activeSelf());

  ASSERT_GE(StepUntil([this] { return stage()->isEnding; }), 0);
  EXPECT_EQ(Count(Events(), "WIN_MainGame_LEVEL_2"), 1);
  EXPECT_EQ(Preferences::GetInt(DataGame::levelMainStoryCurrent), 3);
  EXPECT_EQ(levels()->levelCurrent, 3);
  EXPECT_FALSE(stage()->villager->object()->activeSelf()) << "the victim has vanished, its pick still counted";
}

TEST_F(LevelLoopFixture, AWrongPickLosesAndStillAdvancesTheLevel) {
  StartLevel();
  RunToQuestion();
  TapChoice(stage()->villager->buttonSelect.get());
  TapChoice(stage()->swordsman->buttonSelect.get());
  EXPECT_FALSE(stage()->villager->buttonSelect->isSelected) << "a new pick replaces the old one";
  EXPECT_TRUE(stage()->swordsman->buttonSelect->isSelected);
  TapPlay();
  ASSERT_GE(StepUntil([this] { return stage()->isEnding; }), 0);
  const auto events = Events();
  EXPECT_EQ(Count(events, "FAIL_MainGame_LEVEL_2"), 1);
  EXPECT_EQ(Count(events, "WIN_MainGame_LEVEL_2"), 0);
  // The same step from 2 to 3 as after a win; the loss shows in the event.
  EXPECT_EQ(Preferences::GetInt(DataGame::levelMainStoryCurrent), 3);
}

TEST_F(LevelLoopFixture, ChoiceTapsOutsideTheQuestionDoNothing) {
  StartLevel();
  ButtonSelect* villager = stage()->villager->buttonSelect.get();
  // Called directly, so the stage's own check of the question is tested and not whether a tap can
  // reach the button.
  stage()->OnClickButtonSelect(villager);  // as a tap would, before the question
  EXPECT_FALSE(villager->isSelected);
  RunToQuestion();
  TapChoice(villager);
  TapPlay();
  stage()->OnClickButtonSelect(stage()->swordsman->buttonSelect.get());  // after Play
  EXPECT_TRUE(villager->isSelected);
  EXPECT_FALSE(stage()->swordsman->buttonSelect->isSelected);
}

TEST_F(LevelLoopFixture, TheStepChainPassesAnEmptyStepNextFrameAndParksPastTheLastStep) {
  // Level 3 holds the same stage with no first walk: step 1 has nothing to do.
  Preferences::SetInt(DataGame::levelMainStoryCurrent, 3);
  StartLevel();
  // Waits for two entries, since built[0] and built[1] are read next.
  ASSERT_GE(StepUntil([this] { return stage()->stepsBuilt.size() >= 2; }), 0);
  // A reference to the stage's own list, so the checks after the end see the steps added later; it
  // is good as long as this stage lives.
  const auto& built = stage()->stepsBuilt;
  EXPECT_EQ(built[1].first, 1);
  EXPECT_NEAR(built[1].second - built[0].second, 1.0 / 60, 1e-6) << "one frame later";
  RunToQuestion();
  TapChoice(stage()->villager->buttonSelect.get());
  TapPlay();
  ASSERT_GE(StepUntil([this] { return stage()->isEnding; }), 0);
  // Half a second more, in which a chain that had not parked could add further entries.
  Frames(30);
  // Step 3 ends at once, the chain parks at 4; the end's callback lets it advance to 5 only.
  ASSERT_EQ(built.size(), 5u);
  EXPECT_EQ(built[3].first, 3);
  EXPECT_EQ(built[4].first, 4);
  EXPECT_TRUE(stage()->isRunningStep) << "parked";
}

TEST_F(LevelLoopFixture, TheResultCheckComesTwoAndAHalfGameSecondsAfterTheFirstEndStretchedByAPause) {
  StartLevel();
  RunToQuestion();
  TapChoice(stage()->villager->buttonSelect.get());
  TapPlay();
  ASSERT_GE(StepUntil([this] { return stage()->isShowEnd; }), 0);
  // Game time, which stands still at time scale 0; the end delay is measured on it.
  const double endAt = world().time().time;
  stage()->ShowEnd();  // a second end changes nothing
  StepFor(1.0);
  world().time().SetTimeScale(0);  // a pause of one real second
  // StepFor counts frames, so it moves on even though game time does not.
  StepFor(1.0);
  world().time().SetTimeScale(1);
  // One of the 2.5 game seconds is used up by now, which leaves 1.5 at normal speed.
  const double unscaledBefore = world().time().unscaledTime;
  ASSERT_GE(StepUntil([this] { return stage()->isEnding; }), 0);
  // The tolerance is one and a half frames, 0.025 s, as the wait notices the end on a whole frame.
  EXPECT_NEAR(world().time().time - endAt, 2.5, 1.5 / 60);
  EXPECT_NEAR(world().time().unscaledTime - unscaledBefore, 1.5, 1.5 / 60) << "the pause stretched the delay";
  EXPECT_EQ(Count(Events(), "WIN_MainGame_LEVEL_2"), 1) << "one check";
}

TEST_F(LevelLoopFixture, TeardownDuringTheEndDelayCancelsTheCheckAndTheNextPlayRunsOneHandler) {
  StartLevel();
  RunToQuestion();
  TapChoice(stage()->villager->buttonSelect.get());
  TapPlay();
  ASSERT_GE(StepUntil([this] { return stage()->isShowEnd; }), 0);
  Tap("LevelUI/HUD/ButtonReplay");
  ASSERT_GE(StepUntil([this] { return levels()->initLevel && stage() && !LoadingManager::instance->IsLoading(); }), 0);
  // Longer than the 2.5 s end delay, so a check left over from the old level would have fired.
  StepFor(3);
  auto events = Events();
  EXPECT_EQ(Count(events, "WIN_MainGame_LEVEL_2") + Count(events, "FAIL_MainGame_LEVEL_2"), 0);
  EXPECT_EQ(Preferences::GetInt(DataGame::levelMainStoryCurrent), 2) << "replayed, not advanced";

  RunToQuestion();
  // A handler left from the old level would be a second listener and could write a second bet
  // event.
  EXPECT_EQ(levels()->buttonPlay->onClick.listenerCount(), 1);
  TapChoice(stage()->villager->buttonSelect.get());
  TapBet(2);
  TapPlay();
  events = Events();
  // The event file spans both plays. No bet was tapped in the first, so it ran with the
  // preselected 20.
  EXPECT_EQ(Count(events, "LEVEL_MainGame_2_BET_20"), 1) << "the first level's bet";
  EXPECT_EQ(Count(events, "LEVEL_MainGame_2_BET_100"), 1) << "one bet event for the new level";
}

TEST_F(LevelLoopFixture, TwoQuickReplaysLoadOneLevel) {
  StartLevel();
  Tap("LevelUI/HUD/ButtonReplay");
  levels()->ReplayGame();  // the second tap lands while the scene is still being made
  ASSERT_GE(StepUntil([this] { return levels()->initLevel && stage() && !LoadingManager::instance->IsLoading(); }), 0);
  Frames(5);
  // A second load could leave a second stage, with its own handler on Play.
  EXPECT_EQ(world().FindObjectsOfType<TestStage>(true).size(), 1u);
  EXPECT_EQ(levels()->buttonPlay->onClick.listenerCount(), 1);
}

TEST_F(LevelLoopFixture, AStageThatEndsBeforeItsQuestionMovesNoCoinsAndLogsTheMissingBet) {
  StartLevel();
  const int coins = engine::Preferences::GetInt(DataGame::coinTotal);
  // Set before ShowEnd, so that the shorter delay is in place when the end starts.
  stage()->timeDelayShowEnd = 0.1f;  // the check comes long before the question
  stage()->ShowEnd();
  ASSERT_GE(StepUntil([this] { return stage()->isEnding; }), 0);
  EXPECT_TRUE(Logged("ChapStageBase: level 2 ended with no bet selected; no coins move"));
  EXPECT_EQ(Count(Events(), "FAIL_MainGame_LEVEL_2"), 1) << "nothing was picked";
  EXPECT_EQ(engine::Preferences::GetInt(DataGame::coinTotal), coins);
}

TEST_F(LevelLoopFixture, ReplayWhilePausedBringsTheSoundBackAndReloadsTheSameLevel) {
  StartLevel();
  // A reference that turns false once its stage is destroyed. Without it the wait below could stop
  // on the old stage.
  engine::Ref<TestStage> before(stage());
  Tap("LevelUI/HUD/ButtonPause");
  EXPECT_EQ(world().time().timeScale(), 0.0f);
  EXPECT_TRUE(engine::AudioListener::pause());
  Tap("LevelUI/HUD/ButtonReplay");
  // Checked before the reload has been waited for: the sound comes back with the tap itself.
  EXPECT_FALSE(engine::AudioListener::pause());
  ASSERT_GE(StepUntil([this, before] { return stage() && !before && !LoadingManager::instance->IsLoading(); }), 0);
  EXPECT_EQ(levels()->levelCurrent, 2);
  EXPECT_EQ(world().time().timeScale(), 1.0f);
  EXPECT_EQ(levels()->textLevel->text, "Level 2");
}

TEST_F(LevelLoopFixture, TheStageIdiomsWalkKnockBackAndKillWithTheSitesNumbers) {
  StartLevel();
  StandInCharacter* swordsman = stage()->swordsman.get();
  StandInCharacter* villager = stage()->villager.get();
  // Like EffectsPlaying, but for looped sounds, which that helper leaves out.
  auto stepSounds = [] {
    int n = 0;
    for (auto& p : AudioManager::Instance()->audioPlayers)
      if (p && p->type == AudioManager::PlayingType::LoopedSound && p->state == AudioPlayer::PlayingState::Play &&
          p->audioSource()->clip() && p->audioSource()->clip()->name() == std::string("Sounds/") + DataGame::walkSound)
        ++n;
    return n;
  };
  // Still on the first walk, which takes 1.5 s.
  StepFor(0.5);
  EXPECT_EQ(swordsman->animAction, "Walk");
  EXPECT_EQ(stepSounds(), 1);
  RunToQuestion();
  EXPECT_NEAR(swordsman->object()->transform().position().x, stage()->pointMeet->transform().position().x, 1e-4);
  EXPECT_EQ(swordsman->animAction, "Idle");
  EXPECT_EQ(stepSounds(), 0) << "stopped at the mark";
  const float x0 = villager->object()->transform().position().x;
  TapChoice(villager->buttonSelect.get());
  TapPlay();
  ASSERT_GE(StepUntil([this] { return stage()->isShowEnd; }), 0);
  EXPECT_EQ(villager->bloodHeights, (std::vector<float>{1.3f}));
  EXPECT_TRUE(villager->emojiOff);
  EXPECT_EQ(villager->animAction, "Dead");
  // Lets the knock-back finish before the final position is read.
  StepFor(0.6);
  // If the second jump started where the first had taken the villager, the distances would add up
  // and x0 + 1.2 would be missed.
  EXPECT_NEAR(villager->object()->transform().position().x, x0 + 1.2f, 1e-4) << "both jumps from the same start";
}

TEST_F(LevelLoopFixture, TheBannerShowsDuringTheStoryAndThePlayButtonOnlyAfterAChoice) {
  StartLevel();
  engine::Animator* banner = levels()->watchStory->animator.get();
  engine::Animator* play = levels()->playUIAnim.get();
  EXPECT_TRUE(banner->IsInState("Show"));
  EXPECT_TRUE(play->IsInState("Idle")) << "hidden";
  RunToQuestion();
  EXPECT_TRUE(banner->IsInState("Hide"));
  EXPECT_TRUE(play->IsInState("Idle"));
  TapPlay();  // not there yet: the tap falls through
  // A Play that got through would have closed the question, so this flag shows the tap had no
  // effect.
  EXPECT_TRUE(stage()->isQuesting);
  TapChoice(stage()->swordsman->buttonSelect.get());
  EXPECT_FALSE(play->IsInState("Idle"));
  TapPlay();
  EXPECT_TRUE(play->IsInState("Hide"));
}

TEST_F(LevelLoopFixture, InTheTutorialAChoiceLeavesThePlayButtonAndTheHandToTheStage) {
  StartLevel();
  // Changed after loading, so the test stage keeps running while code that looks at levelCurrent
  // sees the tutorial.
  levels()->levelCurrent = 1;  // the tutorial's place in the main story
  RunToQuestion();
  TapChoice(stage()->villager->buttonSelect.get());
  EXPECT_TRUE(stage()->villager->buttonSelect->isSelected);
  // At level 2 the same tap takes the button out of Idle and stops the hand; here neither may
  // happen.
  EXPECT_TRUE(levels()->playUIAnim->IsInState("Idle"));
  EXPECT_TRUE(HandGuide::instance->IsGuiding());
  // The tutorial's own hint: only the chosen figure, with the hand over it.
  stage()->ShowButtonSelect(stage()->villager->buttonSelect.get());
  EXPECT_FALSE(stage()->swordsman->buttonSelect->arrow->activeSelf());
  EXPECT_TRUE(stage()->villager->buttonSelect->arrow->activeSelf());
  EXPECT_TRUE(HandGuide::instance->IsGuiding());
}
