// The autoplay driver's staging check on the real HUD of the game scene, with bubbles hung on
// plain markers the test moves about: what counts as covered, off screen or overlapping, the
// thresholds of overlap and duration, and a death off screen.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "game/actors/EmojiAndText.h"
#include "game/actors/EmojiAndTextManager.h"
#include "stages/LevelLoopFixture.h"
#include "tools/autoplay/StagingCheck.h"

namespace {

class StagingCheckTest : public LevelLoopFixture {
 protected:
  void SetUp() override {
    LevelLoopFixture::SetUp();
    StartLevel();
    // The story holds still in its first walk: no question comes to cover the screen.
    stage()->KillAllSequences();
    start_ = world().time().time;
  }

  /// A marker named `name` at (x, y) with a bubble 2.2 units above it showing an emoji.
  engine::Object* Speaker(const std::string& name, float x, float y) {
    engine::Object* marker = world().CreateObject(name);
    marker->transform().SetPosition({x, y, 0});
    EmojiAndText* bubble = EmojiAndTextManager::Instance()->GetEmojiAndText(0, marker, 2.2f);
    EXPECT_NE(bubble, nullptr);
    if (bubble) bubble->TurnOnEmoji(CharacterEmoji::Smile, 0);
    bubbles_.emplace_back(bubble);
    return marker;
  }
  EmojiAndText* BubbleOf(size_t i) { return bubbles_.at(i).get(); }

  /// Runs `seconds` with the check watching every frame.
  void Watch(double seconds) {
    const int n = int(std::ceil(seconds / kFrame - 1e-6));
    for (int i = 0; i < n; ++i) {
      Frames(1);
      check_.Observe(world(), Now(), false);
    }
  }
  double Now() { return world().time().time - start_; }

  std::vector<autoplay::StagingFinding> Of(const std::vector<autoplay::StagingFinding>& all, const std::string& kind) {
    std::vector<autoplay::StagingFinding> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](const auto& f) { return f.kind == kind; });
    return out;
  }

  autoplay::StagingCheck check_{[](engine::Object* o) { return o->name(); }};

 private:
  double start_ = 0;
  std::vector<engine::Ref<EmojiAndText>> bubbles_;
};

TEST_F(StagingCheckTest, ABubbleInTheTopBandOrPastTheEdgeCountsOnlyWhenItStaysThere) {
  engine::Object* alice = Speaker("alice", 0, -2);  // mid-screen: nothing covers her bubble
  Watch(1);
  alice->transform().SetPosition({0, 1.6f, 0});  // into the level label and the banner
  Watch(0.1);                                    // too short to be seen
  alice->transform().SetPosition({0, -2, 0});
  Watch(0.5);
  alice->transform().SetPosition({0, 1.6f, 0});
  Watch(0.5);
  alice->transform().SetPosition({8.6f, -2, 0});  // a quarter past the right edge
  Watch(0.5);
  alice->transform().SetPosition({0, -2, 0});
  Watch(0.5);
  const std::vector<autoplay::StagingFinding> all = check_.Finish();

  const auto under = Of(all, "bubble-under-hud");
  ASSERT_FALSE(under.empty());
  for (const auto& f : under) {
    EXPECT_EQ(f.who, "alice");
    EXPECT_TRUE(f.with == "level" || f.with == "banner") << f.with;
    EXPECT_NEAR(f.time, 1.6, 0.05) << "the 0.1 s pass before is not counted";
    EXPECT_NEAR(f.duration, 0.5, 0.05);
  }
  const auto off = Of(all, "bubble-off-screen");
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].with, "screen");
  EXPECT_NEAR(off[0].time, 2.1, 0.05);
  EXPECT_EQ(all.size(), under.size() + off.size());
}

TEST_F(StagingCheckTest, BubblesOverlapFromTwoPercentOfTheSmallerOne) {
  // The emoji is 1.1 units wide: 0.01 of overlap is under 1%, 0.1 about 9%.
  Speaker("bob", -3, -2);
  engine::Object* ann = Speaker("ann", -3 + 1.09f, -2);
  Watch(1);
  ann->transform().SetPosition({-3 + 1.0f, -2, 0});
  Watch(0.5);
  const auto overlaps = Of(check_.Finish(), "bubble-overlap");
  ASSERT_EQ(overlaps.size(), 1u);
  EXPECT_EQ(overlaps[0].who, "ann") << "the pair is named in order";
  EXPECT_EQ(overlaps[0].with, "bob");
  EXPECT_NEAR(overlaps[0].time, 1, 0.05);
}

TEST_F(StagingCheckTest, ABalloonTooSmallForItsTextOverflows) {
  engine::Object* carl = Speaker("carl", -3, -2);
  Watch(0.5);
  BubbleOf(0)->TurnOnTextVoice("Hi", 0, 250, 95);
  Watch(0.5);
  BubbleOf(0)->TurnOnTextVoice("I knew the way that Sparta would go, and so did he", 0, 120, 40);
  Watch(0.5);
  const auto all = check_.Finish();
  const auto overflows = Of(all, "text-overflow");
  ASSERT_EQ(overflows.size(), 1u);
  EXPECT_EQ(overflows[0].who, carl->name());
  EXPECT_EQ(overflows[0].with, "I knew the way that Sparta would go, and so did he");
  EXPECT_NEAR(overflows[0].time, 1, 0.05);
}

TEST_F(StagingCheckTest, ADeathCountsWhenAQuarterOfTheFigureIsOffScreen) {
  engine::Object* villager = stage()->villager->object();
  villager->transform().SetPosition({0, -2, 0});
  Watch(0.2);
  check_.ObserveDeath(world(), villager, Now());
  villager->transform().SetPosition({8.9f, -2, 0});  // half of him past the right edge
  Watch(0.2);
  check_.ObserveDeath(world(), villager, Now());
  const auto deaths = Of(check_.Finish(), "figure-off-screen");
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0].who, "Villager");
  EXPECT_EQ(deaths[0].with, "screen");
  EXPECT_EQ(deaths[0].duration, 0);
}

}  // namespace
