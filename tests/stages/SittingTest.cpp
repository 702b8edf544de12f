// One sitting of the life story: its ten levels in one application, picks alternating, through the
// rating prompt after level 5 and the notice after level 10. After every teardown what is alive is
// back to what it was after the first teardown of its kind (its result, and whether the menu came
// up), and each level ends with the outcome, coins and saved
// level of a fresh play of it. (The other modes' sittings run in bench/sitting_bench.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "game/core/DataGame.h"
#include "stages/AutoPlayData.h"
#include "tools/autoplay/Sitting.h"

namespace {

TEST(SittingTest, TheLifeStoryInOneSittingLeavesNothingBehindAndEndsLikeFreshPlays) {
  const std::filesystem::path savedDataDir = engine::Paths::DataDir();
  const std::filesystem::path savedPrefs = engine::Preferences::File();
  // A returning player with the life story unlocked: start-up stops at the menu.
  AutoPlayData data("sitting", {{DataGame::openFirstGame, 1},
                                {DataGame::openFirstPlayGame, 1},
                                {DataGame::coinTotal, 500},
                                {DataGame::unlockLifeStory, 1}});
  autoplay::SittingRequest request;
  request.modes = {ModeGame::LifeGame};
  request.pick = autoplay::SittingPick::Alternate;
  request.dataDir = data.dir();
  const std::vector<autoplay::SittingLevel> levels = autoplay::Sitting(request).Run();

  ASSERT_EQ(levels.size(), 10u) << levels.back().ToJson().dump();
  for (size_t i = 0; i < levels.size(); ++i) {
    const autoplay::SittingLevel& l = levels[i];
    SCOPED_TRACE(l.ToJson().dump());
    ASSERT_FALSE(l.play.failed()) << l.play.error;
    EXPECT_EQ(l.play.level, int(i) + 1);
    EXPECT_EQ(l.play.result, i % 2 == 0 ? "win" : "lose");
    EXPECT_EQ(l.then, i == 4 ? "prompt" : i == 9 ? "notice" : "level");
    EXPECT_EQ(autoplay::CompareWithFreshPlay(l, request), "");
  }
  // Resident memory is left to the release runs: the sanitizers' quarantine holds freed memory.
  std::vector<std::string> moved;
  for (const std::string& m : autoplay::CountsThatMoved(levels))
    if (m.find("resident") == std::string::npos) moved.push_back(m);
  EXPECT_EQ(moved, std::vector<std::string>{});
  engine::Paths::SetDataDir(savedDataDir);
  engine::Preferences::Open(savedPrefs);
}

}  // namespace
