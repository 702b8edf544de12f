// The rating prompt of the game scene under real taps: the reset on each showing, the stars and
// the status line, the send paths (mail link, store page with its web fallback), closing without
// rating, the one-time close continuation, and the two unused showing rules.
#include <string>
#include <vector>

#include "engine/app/AppInfo.h"
#include "engine/app/Url.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/DataGame.h"
#include "game/ui/RateUs.h"
#include "tests/game/UiSceneFixture.h"

// Taps through the rating prompt while a recorder stands in for the URL opener, so links end up in
// opened_ instead of leaving the test. A star tap sets the lit stars, the status line and the send
// lock; sending then yields a link, a saved rating flag and a callRateUsSuccess event. Each Show
// resets the stars, but the flag lives in the preferences, so tests that loop over cases set it
// again for each one.
class RatePromptTest : public UiSceneFixture {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    engine::SetURLOpener([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
    LoadCanvasParts({"RateUs"});
    prompt_ = world().FindFirstObjectOfType<RateUs>();
    ASSERT_NE(prompt_, nullptr);
    // TapStar and the cases below use indices 0 to 4, so all five stars must exist.
    ASSERT_EQ(prompt_->starRate.size(), 5u);
  }
  void TearDown() override {
    // The opener captured this fixture, so it is removed before the fixture goes away.
    engine::SetURLOpener({});
    UiSceneFixture::TearDown();
  }
  void Open() {
    prompt_->Show();
    StepFor(prompt_->AnimationLength("Show") + 0.05);
  }
  // The index counts from 0, so TapStar(1) picks the second star and two stars light up.
  void TapStar(int index) { Tap(prompt_->starRate[size_t(index)]->object()); }
  int LitStars() const {
    int n = 0;
    // A star counts only if its status and its visible image agree; one that is selected but not
    // drawn lowers the total.
    for (auto& s : prompt_->starRate) n += s->starStatus == StarRateUs::StarStatus::Selected && s->imageSelected->activeSelf();
    return n;
  }
  bool SendLocked() const {
    // Both signs are required and alpha is compared exactly, so a button that is only dimmed, or
    // only blocked, is not reported as locked.
    return !prompt_->canvasGroupSendButton->blocksRaycasts && prompt_->canvasGroupSendButton->alpha == 0.7f;
  }
  void WaitClosed() { ASSERT_GE(StepUntil([this] { return !prompt_->isOpenning; }), 0); }

  RateUs* prompt_ = nullptr;
  std::vector<std::string> opened_;
};

TEST_F(RatePromptTest, EachShowingStartsWithNoStarAndTheSendButtonLocked) {
  Open();
  EXPECT_EQ(LitStars(), 0);
  EXPECT_TRUE(SendLocked());
  Tap(prompt_->sendButton->object());
  EXPECT_EQ(engine::Preferences::GetInt(DataGame::rateUsSuccess, 0), 0) << "send is locked before a star";

  TapStar(1);
  EXPECT_EQ(LitStars(), 2);
  EXPECT_FALSE(SendLocked());
  EXPECT_EQ(EffectsPlaying(DataGame::buttonSound), 1);

  Open();  // shown again over the picked stars
  EXPECT_EQ(LitStars(), 0);
  EXPECT_EQ(prompt_->textStatus->text, "");
  EXPECT_TRUE(SendLocked());
  // Each star's own index must match its place in the list, since the number of lit stars follows
  // from it.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(prompt_->starRate[size_t(i)]->IndexStar(), i);
}

TEST_F(RatePromptTest, SendingOpensTheMailOrTheStorePageAndCountsAsRated) {
  const std::string mail = "mailto:feedback@storybet.example?subject=Feedback%20" + engine::AppInfo::productName() +
                           "&body=Please%20tell%20us%20what%20we%20can%20improve%20in%20the%20game.";
  struct Case {
    int star;
    int lit;
    std::string status;
    std::string link;
  };
  // The store link has no handler here (it is refused before the opener): the web page opens.
  const Case cases[] = {
      {2, 3, RateUs::textFeedback, mail},
      {0, 1, RateUs::textFeedback, mail},
      {3, 4, RateUs::textFeedback, mail},  // four stars are not yet the store's
      {4, 5, RateUs::textBest, "https://storybet.example/app/com.storybet.game"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the 1 expected after sending comes from this round.
    engine::Preferences::SetInt(DataGame::rateUsSuccess, 0);
    opened_.clear();
    std::vector<bool> raised;
    // The listener writes to a vector local to this round, which is why it is removed at the end
    // of the loop body.
    const auto id = prompt_->callRateUsSuccess.AddListener([&](bool ok) { raised.push_back(ok); });
    Open();
    TapStar(c.star);
    EXPECT_EQ(LitStars(), c.lit) << "star " << c.star;
    EXPECT_EQ(prompt_->textStatus->text, c.status);
    Tap(prompt_->sendButton->object());
    // Comparing the whole list also proves that nothing else was opened, such as the store link
    // before its web page.
    EXPECT_EQ(opened_, std::vector<std::string>{c.link}) << "star " << c.star;
    EXPECT_EQ(SavedInt(DataGame::rateUsSuccess), 1) << "saved at once";
    EXPECT_EQ(raised, std::vector<bool>{true});
    Tap(prompt_->sendButton->object());  // while closing
    EXPECT_EQ(opened_.size(), 1u) << "one send per showing";
    WaitClosed();
    prompt_->callRateUsSuccess.RemoveListener(id);
  }
  // The store link never reaches the recorder, so its text is checked directly.
  EXPECT_EQ(RateUs::StoreLink(), "market://details?id=" + engine::AppInfo::identifier());
}

TEST_F(RatePromptTest, ClosingLeavesThePlayerUnratedAndRunsTheContinuationOnce) {
  int continued = 0;
  Open();
  prompt_->callClose = [&] { ++continued; };
  TapStar(3);
  // Lets the star's click sound end first; otherwise the count below could not be put down to the
  // close button.
  ASSERT_GE(StepUntil([this] { return EffectsPlaying(DataGame::buttonSound) == 0; }), 0);
  Tap(prompt_->closeButton->object());
  EXPECT_EQ(EffectsPlaying(DataGame::buttonSound), 1) << "the close button's";
  WaitClosed();
  EXPECT_EQ(continued, 1);
  EXPECT_FALSE(prompt_->callClose) << "cleared before it ran";
  EXPECT_EQ(engine::Preferences::GetInt(DataGame::rateUsSuccess, 0), 0);
  EXPECT_TRUE(opened_.empty());

  Open();  // a later showing (the settings' rate button) closes back to where it was opened
  Tap(prompt_->closeButton->object());
  WaitClosed();
  EXPECT_EQ(continued, 1);
}

TEST_F(RatePromptTest, TheUnusedShowingRules) {
  struct Case {
    bool rated;
    int level;
    bool condition;   // ShowPopupWithCondition
    bool indexLevel;  // ShowPopupWithIndexLevel
    bool shown;       // by either
  };
  // The first rule wants a level that is a multiple of 5 but not 0: 5 and 15 pass, 0 and 7 do not.
  // The second accepts level 2. A player who has rated gets neither, as the rows for 10 and 2
  // show.
  const Case cases[] = {
      {false, 0, false, false, false}, {false, 5, true, false, true}, {false, 15, true, false, true},
      {false, 7, false, false, false}, {true, 10, false, false, false}, {false, 2, false, true, true},
      {true, 2, false, true, false},
  };
  for (const Case& c : cases) {
    engine::Preferences::SetInt(DataGame::rateUsSuccess, c.rated ? 1 : 0);
    // Closes what the previous row may have shown, so isOpenning below reflects this row alone.
    prompt_->Hide();
    StepFor(0.4);
    // Both rules run before the checks, so c.shown is true when either of them opened the prompt.
    const bool condition = prompt_->ShowPopupWithCondition(c.level);
    const bool indexLevel = prompt_->ShowPopupWithIndexLevel(c.level);
    EXPECT_EQ(condition, c.condition) << "level " << c.level << " rated " << c.rated;
    EXPECT_EQ(indexLevel, c.indexLevel) << "level " << c.level << " rated " << c.rated;
    EXPECT_EQ(prompt_->isOpenning, c.shown) << "level " << c.level << " rated " << c.rated;
  }
}
