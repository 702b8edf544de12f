// Choice buttons, bet buttons, the hand guide and the flash reset, on the game scene.
#include "stages/LevelLoopFixture.h"

#include "game/actors/FlashPanel.h"
#include "game/core/HandGuide.h"

// Checks the controls around the question on the running game scene: the pool of choice buttons,
// the selected bet, the guiding hand and the flash panel. Each test brings the scene up with
// StartLevel or StartGame, then steps the world in fixed frames, so times in seconds become whole
// frame counts. Some states are reached by tapping the buttons, others by calling the managers
// directly.
TEST_F(LevelLoopFixture, AChoiceButtonKeepsItsFlagsInThePoolAndStartsUnpickedWhenBoundAgain) {
  StartLevel();
  RunToQuestion();
  ButtonSelect* button = stage()->villager->buttonSelect.get();
  EXPECT_EQ(button->imageRaycast->color.a, 0.0f) << "invisible, yet the taps above reached it";
  TapChoice(button);
  ButtonSelectManager::Instance()->ReturnToPool(button);
  EXPECT_FALSE(button->object()->activeSelf());
  EXPECT_TRUE(button->IsResultCorrect()) << "both flags survive the pool";
  // A listener left on would still be attached when the button is bound to its next character.
  EXPECT_EQ(button->buttonSelect->onClick.listenerCount(), 0);

  engine::Object* other = world().CreateObject("Other");
  ButtonSelect* again = ButtonSelectManager::Instance()->GetButtonSelect(other->GetInstanceID(), other, false, 100, 200, 2);
  ASSERT_EQ(again, button) << "the first free member";
  // Both flags went into the pool set, so false here is the work of the new binding.
  EXPECT_FALSE(again->isSelected);
  EXPECT_FALSE(again->isCorrect);
  world().Destroy(other);
  Frames(2);
  EXPECT_FALSE(again->object()->activeSelf()) << "its character gone, the button went back";
}

TEST_F(LevelLoopFixture, BetClicksMoveTheSelectionAndTheSelectedOneIsSilent) {
  StartLevel();
  RunToQuestion();
  // The silent tap comes first, so the count of 1 further down belongs to TapBet(2) alone.
  TapBet(0);  // already selected
  EXPECT_EQ(EffectsPlaying(DataGame::buttonSound), 0);
  EXPECT_EQ(levels()->betSelected.get(), levels()->betButtons[0].get());
  TapBet(2);
  EXPECT_EQ(EffectsPlaying(DataGame::buttonSound), 1);
  EXPECT_EQ(levels()->betSelected->valueBet, 100);
  EXPECT_FALSE(levels()->betButtons[0]->isSelected);
  EXPECT_EQ(levels()->betButtons[2]->textBet->text, "<sprite=0> 100");
}

TEST_F(LevelLoopFixture, AtPlayWithNoBetSelectedTheFirstBetIsTaken) {
  StartLevel();
  for (auto& bet : levels()->betButtons) bet->SetSelect(false);
  levels()->betSelected.reset();
  levels()->HideBetsNotSelect();
  EXPECT_EQ(levels()->betSelected.get(), levels()->betButtons[0].get());
  EXPECT_TRUE(levels()->betButtons[0]->object()->activeSelf());
  EXPECT_FALSE(levels()->betButtons[1]->object()->activeSelf());
  levels()->SetDefaultBets();
  for (auto& bet : levels()->betButtons) EXPECT_TRUE(bet->object()->activeSelf());
  EXPECT_FALSE(levels()->textYouBetOj->activeSelf());
  EXPECT_EQ(levels()->betSelected.get(), levels()->betButtons[0].get()) << "kept until the next pick";
}

TEST_F(LevelLoopFixture, TheHandTapsTwiceOverEachPointVanishesHalfASecondAndFreezesWhilePaused) {
  StartGame();
  HandGuide* guide = HandGuide::instance.get();
  engine::Object* hand = guide->handTouch->object();
  guide->SetupShowHandGuide({{0, 0}, {4, 1}}, 0.3f, 0.85f);
  // "Touch" lasts 0.8 s: two taps are 1.6 s on each point, then 0.5 s away.
  struct Sample {
    double at;
    bool shown;
    float x;
  } samples[] = {{0.1, true, 0.3f}, {1.5, true, 0.3f}, {1.8, false, 0}, {2.4, true, 4.3f},
                 {3.5, true, 4.3f}, {4.0, false, 0},   {4.6, true, 0.3f}};
  const double start = world().time().time;
  // One round is 2 x (1.6 + 0.5) = 4.2 s: first point until 1.6, away until 2.1, second point
  // until 3.7, away until 4.2, then the first again. The expected x is the point's plus the 0.3
  // offset, so 4 becomes 4.3.
  for (const Sample& s : samples) {
    // Measured from start instead of from the last sample, so rounding up to whole frames does not
    // add up.
    StepFor(s.at - (world().time().time - start));
    EXPECT_EQ(hand->activeSelf(), s.shown) << s.at;
    if (s.shown) {
      EXPECT_NEAR(hand->transform().position().x, s.x, 1e-4) << s.at;
    }
  }
  // Paused while away: the wait does not pass.
  StepFor(1.65);
  // 4.6 + 1.65 = 6.25 s, just inside the gap from 5.8 to 6.3 s. A wait that ran on during the
  // pause would bring the hand back.
  ASSERT_FALSE(hand->activeSelf());
  world().time().SetTimeScale(0);
  StepFor(2);
  EXPECT_FALSE(hand->activeSelf());
  world().time().SetTimeScale(1);
  StepFor(0.6);
  EXPECT_TRUE(hand->activeSelf());
}

TEST_F(LevelLoopFixture, ANewGuideReplacesTheOneRunningSoOnlyOneHandMoves) {
  StartGame();
  HandGuide* guide = HandGuide::instance.get();
  engine::Object* hand = guide->handTouch->object();
  guide->SetupShowHandGuide({{-3, 0}}, 0, 0);
  StepFor(0.5);
  guide->SetupShowHandGuide({{5, 0}}, 0, 0);
  // 300 frames are 5 s, over two rounds of 2.1 s for a single point, so a leftover guide would get
  // its turn.
  for (int i = 0; i < 300; ++i) {
    Frames(1);
    if (hand->activeSelf()) {
      ASSERT_NEAR(hand->transform().position().x, 5, 1e-4) << "the old guide moved the hand";
    }
  }
  guide->StopShowHandGuide();
  EXPECT_FALSE(hand->activeSelf());
  EXPECT_FALSE(guide->IsGuiding());
}

TEST_F(LevelLoopFixture, ALevelTornDownMidFlashLeavesTheScreenClear) {
  StartLevel();
  FlashPanel* flash = FlashPanel::intance.get();
  bool covered = false;
  flash->ShowFlash(1, 0.5f, 0.5f, [&covered] { covered = true; });
  StepFor(0.25);
  levels()->DestroyLevel();
  StepFor(2);
  EXPECT_EQ(flash->imageFlash->color.a, 0.0f);
  // A clear image can still take taps, so the raycast flag has to go off as well.
  EXPECT_FALSE(flash->imageFlash->raycastTarget);
  EXPECT_FALSE(covered) << "the torn-down level's callback never runs";
}
