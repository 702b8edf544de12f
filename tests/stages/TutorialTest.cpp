// The tutorial's round with real taps: the dark overlay catches every touch but the monster's
// choice, the bets and Play open one after another behind the hand, and each hint acts once.
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "game/core/HandGuide.h"
#include "game/stages/main/chap1/Chap1Stage1.h"
#include "stages/LevelLoopFixture.h"

namespace {

class TutorialTest : public LevelLoopFixture {
 protected:
  void StartTutorial() {
    engine::Preferences::SetInt(DataGame::levelMainStoryCurrent, 1);
    StartLevel();
    ASSERT_NE(tutorial(), nullptr);
    ASSERT_GE(StepUntil([this] { return tutorial()->isQuesting; }, 60), 0) << "no question";
  }
  Chap1Stage1* tutorial() { return levels() ? dynamic_cast<Chap1Stage1*>(levels()->StageBase()) : nullptr; }
  ButtonSelect* monsterChoice() { return tutorial()->monter->buttonSelect.get(); }
  bool Shown(const engine::Ref<engine::Animator>& anim) {
    return anim && (anim->IsInState("Show") || anim->IsInState("Shown"));
  }
  bool Guiding() { return HandGuide::instance && HandGuide::instance->IsGuiding(); }
};

TEST_F(TutorialTest, TheRoundOpensTapByTapAndEndsInAWin) {
  StartTutorial();
  EXPECT_FALSE(Shown(levels()->betsUIAnim)) << "the bets wait for the monster";
  EXPECT_FALSE(Guiding()) << "no hand before the focus on the monster";

  StepFor(2.3);  // the overlay is up and the hand points at the monster
  EXPECT_TRUE(tutorial()->bGTutorial->raycastTarget);
  EXPECT_NEAR(tutorial()->bGTutorial->color.a, 0.6f, 0.01f);
  EXPECT_TRUE(Guiding());
  // The empty sky: the overlay takes the touch and nothing happens.
  EXPECT_EQ(world().System<engine::EventSystem>().Raycast({200, 900}).graphic, tutorial()->bGTutorial.get());
  TapAt({200, 900});
  EXPECT_FALSE(monsterChoice()->isSelected);
  EXPECT_FALSE(Shown(levels()->betsUIAnim));

  TapChoice(monsterChoice());
  EXPECT_TRUE(monsterChoice()->isSelected);
  EXPECT_TRUE(Shown(levels()->betsUIAnim));
  EXPECT_FALSE(levels()->betSelected) << "no bet preselected in the tutorial";
  EXPECT_FALSE(Shown(levels()->playUIAnim)) << "a choice alone does not show Play here";
  StepFor(0.6);
  EXPECT_TRUE(levels()->textChooseABet->activeSelf());
  EXPECT_TRUE(Guiding()) << "the hand moves on to the bets";

  TapBet(1);
  EXPECT_EQ(levels()->betSelected.get(), levels()->betButtons[1].get());
  EXPECT_TRUE(Shown(levels()->playUIAnim));
  EXPECT_FALSE(Guiding());
  TapPlay();  // within 0.3 s of the bet: the hand never comes to Play
  EXPECT_FALSE(tutorial()->isQuesting);
  StepFor(0.5);
  EXPECT_FALSE(Guiding());
  EXPECT_FALSE(levels()->textChooseABet->activeSelf());
  EXPECT_FALSE(tutorial()->bGTutorial->raycastTarget);

  ASSERT_GE(StepUntil([this] { return levels()->levelCurrent == 2; }, 30), 0) << "no result";
  EXPECT_EQ(engine::Preferences::GetInt(DataGame::levelMainStoryCurrent, 0), 2);
  EXPECT_EQ(Count(Events(), "WIN_MainGame_LEVEL_1"), 1);
}

TEST_F(TutorialTest, AHandOverPlayFollowsABetUnlessPlayComesFirst) {
  StartTutorial();
  StepFor(2.3);
  TapChoice(monsterChoice());
  TapChoice(monsterChoice());  // a second tap restarts nothing
  StepFor(0.6);
  TapBet(0);
  TapBet(2);  // a second bet changes the bet, not the hints
  EXPECT_EQ(levels()->betSelected.get(), levels()->betButtons[2].get());
  StepFor(0.4);
  ASSERT_TRUE(Guiding()) << "the hand points at Play";
  TapPlay();
  EXPECT_FALSE(Guiding());
  EXPECT_FALSE(tutorial()->isQuesting);
}

TEST_F(TutorialTest, TheBetHintReadsClearOfTheQuestionTheBetsAndPlay) {
  StartTutorial();
  StepFor(2.3);
  TapChoice(monsterChoice());
  StepFor(0.6);
  TapBet(1);  // Play shows beside the hint
  StepFor(0.4);
  engine::Object* hint = levels()->textChooseABet.get();
  ASSERT_TRUE(hint->activeInHierarchy());
  Shot("tutorial-bet-hint");
  const engine::Rect h = ScreenRect(hint);
  EXPECT_TRUE(h.x >= 0 && h.y >= 0 && h.x + h.width <= 1920 && h.y + h.height <= 1080) << "on the screen";
  EXPECT_FALSE(Overlap(h, ScreenRect(levels()->questUIAnim->object()))) << "the question plate";
  EXPECT_FALSE(Overlap(h, ScreenRect(levels()->buttonPlay->object()))) << "Play";
  for (auto& bet : levels()->betButtons) EXPECT_FALSE(Overlap(h, ScreenRect(bet->object()))) << bet->valueBet;
}

}  // namespace
