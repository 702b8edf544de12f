// The physics puzzles' shared walk sound: several pushers walk to one looped step sound, and the
// first to arrive stops it. A later arrival must not stop whatever sound the freed player plays
// by then.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "game/core/AudioManager.h"
#include "game/core/AudioPlayer.h"
#include "game/core/DataGame.h"
#include "game/stages/physics/PhysicsPuzzleStage.h"

namespace fs = std::filesystem;
using PlayingState = AudioPlayer::PlayingState;

namespace {

struct Puzzle : PhysicsPuzzleStage {
  using PhysicsPuzzleStage::PlayWalkSound;
  using PhysicsPuzzleStage::SharedSound;
  using PhysicsPuzzleStage::Stop;
};

TEST(PhysicsPuzzleStageTest, TheSharedWalkSoundStopsOnceAndALaterStopLeavesTheNextLoopedSoundPlaying) {
  const fs::path dir = fs::temp_directory_path() / ("storybet-puzzle-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path savedDataDir = engine::Paths::DataDir();
  engine::Paths::SetDataDir(dir);
  engine::Preferences::Open(dir / "prefs.json");
  {
    auto world = std::make_unique<engine::World>();
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);

    const Puzzle::SharedSound walk = Puzzle::PlayWalkSound();
    ASSERT_TRUE(walk && *walk);
    AudioPlayer* player = walk->get();
    EXPECT_EQ(player->state, PlayingState::Play);

    Puzzle::Stop(walk);  // the first pusher arrives
    EXPECT_EQ(player->state, PlayingState::Stopped);
    EXPECT_FALSE(*walk);

    // The freed player is lent to the next looped sound before the second pusher arrives.
    engine::Ref<AudioPlayer> next(audio->PlayLooppedSound(DataGame::runSound, 1, 0));
    ASSERT_TRUE(next);
    EXPECT_EQ(next.get(), player);
    Puzzle::Stop(walk);
    EXPECT_EQ(next->state, PlayingState::Play);

    // Stopping no shared sound at all does nothing.
    Puzzle::Stop(nullptr);
    next->Stop();
  }
  engine::Paths::SetDataDir(savedDataDir);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
