// Sound players: choice of player per play type, music replay, kept looped players, effect timers
// in game time, sequences, the switches, Clear, missing clips, and the shipped sound data.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "game/core/AudioClipMP3.h"
#include "game/core/AudioManager.h"
#include "game/core/AudioPlayer.h"
#include "game/core/AudioPlayerExtension.h"
#include "game/core/DataGame.h"
#include "game/core/ListExtension.h"

namespace fs = std::filesystem;
using PlayingType = AudioManager::PlayingType;
using PlayingState = AudioPlayer::PlayingState;

namespace {

// The one frame length used here. Timers end on whole frames, so expected times are met to within
// a few of these and not exactly.
constexpr float kFrame = 1.0f / 60.0f;
// A few frames either side of a timer's end.
constexpr float kMargin = 3 * kFrame;

// A missing clip counts as 0 seconds, so a wrong path shortens the waits built on it instead of
// dereferencing null.
float Length(const std::string& path) {
  auto clip = AudioClipMP3::GetClip(path, 0);
  return clip ? clip->length() : 0.0f;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("storybet-audiomgr-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    savedDataDir_ = engine::Paths::DataDir();
    engine::Paths::SetDataDir(dir_);
    engine::Preferences::Open(dir_ / "prefs.json");
    world_ = std::make_unique<engine::World>();
    // Instance takes no world, so the world is created just before for the manager to live in. The
    // data folder and preferences are set up earlier still, so that the manager starts with this
    // test's files.
    manager_ = AudioManager::Instance();
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    // The world ends while the data folder still points at the temporary one, so that whatever its
    // objects do on the way out stays inside it.
    world_.reset();
    engine::Paths::SetDataDir(savedDataDir_);
    std::error_code ec;
    // With the error code a failed removal is ignored instead of throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }

  void StepFor(float seconds) {
    // Rounds up to whole frames, so at least the asked time passes: 0.5 s gives 30 frames. Several
    // calls in a row can add up to slightly more than their sum.
    for (int i = 0, n = static_cast<int>(std::ceil(seconds / kFrame)); i < n; ++i) world_->Step(kFrame);
  }

  fs::path dir_;
  fs::path savedDataDir_;
  std::unique_ptr<engine::World> world_;
  AudioManager* manager_ = nullptr;
};

TEST_F(AudioManagerTest, MusicKeepsPlayingTheSameClipRestartsWhenPausedAndSwitchesClips) {
  AudioPlayer* music = manager_->PlayMusic(DataGame::musicInGame1Sound, 0.5f, 0);
  ASSERT_NE(music, nullptr);
  engine::AudioSource* source = music->audioSource();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->loop());
  // The source volume is the asked share times a factor for the play type. Music has 0.8, so 0.5
  // becomes 0.4.
  EXPECT_FLOAT_EQ(source->volume(), 0.5f * 0.8f);
  StepFor(0.5f);
  // Kept to tell the cases below apart: a track that was left alone still reads this time, while a
  // restarted one reads 0.
  const float playedFor = source->time();
  EXPECT_GT(playedFor, 0.4f);

  // Same track while it plays: only the volume changes.
  EXPECT_EQ(manager_->PlayMusic(DataGame::musicInGame1Sound, 0.7f, 0), music);
  EXPECT_FLOAT_EQ(source->time(), playedFor);
  EXPECT_FLOAT_EQ(source->volume(), 0.7f * 0.8f);
  EXPECT_FLOAT_EQ(music->percentVolumeScale, 0.7f);

  // Same track while paused: it starts again from the beginning.
  manager_->Pause(PlayingType::Music);
  // The player and its audio source each have a state of their own, and both must change.
  EXPECT_EQ(music->state, PlayingState::Paused);
  EXPECT_EQ(source->state(), engine::AudioSource::State::Paused);
  StepFor(0.2f);
  EXPECT_FLOAT_EQ(source->time(), playedFor);
  EXPECT_EQ(manager_->PlayMusic(DataGame::musicInGame1Sound, 0.5f, 0), music);
  EXPECT_EQ(music->state, PlayingState::Play);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);

  // Another track replaces it on the same, single music player.
  StepFor(0.2f);
  EXPECT_EQ(manager_->PlayMusic(DataGame::musicMainMenuSound, 0.5f, 0), music);
  EXPECT_EQ(source->clip()->name(), std::string("Sounds/") + DataGame::musicMainMenuSound);
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  // The earlier calls returned the same pointer, and the list confirms that no unused second
  // player was made on the way.
  ASSERT_EQ(manager_->audioPlayers.size(), 1u);
  EXPECT_EQ(music->object()->name(), "Music");
  EXPECT_EQ(music->object()->parent(), manager_->object());
  EXPECT_EQ(manager_->object()->name(), "AudioManager (Singleton)");
}

TEST_F(AudioManagerTest, SwitchesMuteTheirPlayTypesAndTurnOnOffRestoresTheKeptVolume) {
  struct Case {
    PlayingType type;
    const char* offKey;    // this switch off mutes the type
    const char* otherKey;  // this one does not concern it
    float scale;
  };
  // Voices go with the sound switch, like effects.
  for (Case c : {Case{PlayingType::Music, DataGame::isMusic, DataGame::isSound, 0.8f},
                 Case{PlayingType::Effect, DataGame::isSound, DataGame::isMusic, 1.0f},
                 Case{PlayingType::LoopedSound, DataGame::isSound, DataGame::isMusic, 1.0f},
                 Case{PlayingType::Voice, DataGame::isSound, DataGame::isMusic, 1.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The unrelated switch is deliberately off here, so a mute that looked at the wrong key would
    // fail the first check.
    engine::Preferences::SetInt(c.offKey, 1);
    engine::Preferences::SetInt(c.otherKey, 0);
    AudioPlayer* p = manager_->PlayAudio(DataGame::walkSound, c.type, 0.5f, 0);
    EXPECT_FLOAT_EQ(p->volume(), 0.5f * c.scale);

    engine::Preferences::SetInt(c.offKey, 0);
    engine::Preferences::SetInt(c.otherKey, 1);
    // Asks for the same 0.5 again, now with the type's switch off, and must give silence. The
    // asked share has to be remembered apart from the muted volume, or the call below could not
    // bring it back.
    manager_->SetVolumn(c.type, 0.5f);
    EXPECT_FLOAT_EQ(p->volume(), 0.0f);
    // Goes by its argument and not by the stored switch, which is still off at this point.
    manager_->TurnOnOff(c.type, true);
    EXPECT_FLOAT_EQ(p->volume(), 0.5f * c.scale);
    manager_->TurnOnOff(c.type, false);
    EXPECT_FLOAT_EQ(p->volume(), 0.0f);
    // Ends this row's sound before the next row plays its own.
    manager_->StopAll(false);
  }
}

TEST_F(AudioManagerTest, MusicStartedWithMusicOffIsSilentUntilTurnedOn) {
  engine::Preferences::SetInt(DataGame::isMusic, 0);
  AudioPlayer* music = manager_->PlayMusic(DataGame::musicInGame1Sound, 0.5f, 0);
  // The track runs silently instead of not starting, so turning music on needs no new call to play
  // it.
  EXPECT_TRUE(music->audioSource()->IsPlaying());
  EXPECT_FLOAT_EQ(music->volume(), 0.0f);
  manager_->TurnOnOff(PlayingType::Music, true);
  EXPECT_FLOAT_EQ(music->volume(), 0.4f);
}

TEST_F(AudioManagerTest, SimultaneousEffectsTakeSeparatePlayersAndTheFirstIsReusedAfterBothEnd) {
  AudioPlayer* first = manager_->PlayEffect(DataGame::kickSound, 0.8f, 0);
  AudioPlayer* second = manager_->PlayEffect(DataGame::slashSound, 0.8f, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_FALSE(first->audioSource()->loop());
  EXPECT_EQ(first->object()->name(), "Effect");
  EXPECT_EQ(second->object()->parent(), manager_->object());

  // Waits for the longer of the two clips, since both players must be free before the next line
  // can show which one is chosen.
  StepFor(std::max(Length(DataGame::kickSound), Length(DataGame::slashSound)) + kMargin);
  EXPECT_EQ(first->state, PlayingState::Stopped);
  EXPECT_EQ(second->state, PlayingState::Stopped);
  // With both players free the earlier one in the list is taken. The size below proves that no
  // third was created.
  EXPECT_EQ(manager_->PlayEffect(DataGame::buttonSound, 0.8f, 0), first);
  EXPECT_EQ(manager_->audioPlayers.size(), 2u);
}

TEST_F(AudioManagerTest, KeptLoopedPlayerPausesResumesAndEndsOnlyWithTheTypeWideStop) {
  // Held as a Ref so that the check after the unload can tell a living player from a destroyed
  // one.
  engine::Ref<AudioPlayer> walk = manager_->PlayLooppedSound(DataGame::walkSound, 1, 0);
  ASSERT_TRUE(walk);
  engine::AudioSource* source = walk->audioSource();
  EXPECT_TRUE(source->loop());
  // Two and a half lengths are well past the point where an effect's timer would have stopped its
  // player. A looped player has to go on.
  StepFor(Length(DataGame::walkSound) * 2.5f);
  EXPECT_EQ(walk->state, PlayingState::Play);
  EXPECT_TRUE(source->IsPlaying());

  walk->Pause();
  EXPECT_EQ(walk->state, PlayingState::Paused);
  const float at = source->time();
  // A paused player is not free: the next looped sound gets its own.
  AudioPlayer* run = manager_->PlayLoopedSound(AudioClipMP3::GetAudioClip(DataGame::runSound), 1, 0);
  EXPECT_NE(run, walk.get());
  StepFor(0.3f);
  EXPECT_FLOAT_EQ(source->time(), at);
  walk->UnPause();
  EXPECT_EQ(walk->state, PlayingState::Play);
  StepFor(0.1f);
  EXPECT_GT(source->time(), at);

  // The manager and its players outlive a level change; so does a sound nobody stopped.
  world_->UnloadScene();
  // Destruction is finished at the end of a frame, so survival can be judged only after one has
  // run.
  world_->Step(kFrame);
  ASSERT_TRUE(walk);
  EXPECT_TRUE(source->IsPlaying());

  manager_->Stop(PlayingType::LoopedSound);
  // The type-wide stop reaches both looped players, not just the one whose Ref is held.
  EXPECT_EQ(walk->state, PlayingState::Stopped);
  EXPECT_EQ(run->state, PlayingState::Stopped);
  EXPECT_FALSE(source->IsPlaying());
  walk->UnPause();  // stopped, not paused: nothing
  EXPECT_EQ(walk->state, PlayingState::Stopped);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioManagerTest, DelayedEffectHoldsItsPlayerForDelayPlusClipLength) {
  const float length = Length(DataGame::winSound);
  AudioPlayer* effect = manager_->PlayEffect(DataGame::winSound, 0.8f, 2);
  StepFor(1.0f);
  // The source counts as playing during its delay, so IsPlaying alone does not mean that sound can
  // be heard. The unmoved time shows that it has not begun.
  EXPECT_TRUE(effect->audioSource()->IsPlaying());
  EXPECT_FLOAT_EQ(effect->audioSource()->time(), 0.0f);  // still waiting its delay
  // Together with the second above this makes 2 s plus the clip length, less four frames, so the
  // player must still be held. The six frames stepped further down carry it past the end.
  StepFor(1.0f + length - kMargin - 1.0f * kFrame);
  EXPECT_EQ(effect->state, PlayingState::Play);
  // Started just before the timer runs out: a player that was freed too early would be handed out
  // again here.
  AudioPlayer* other = manager_->PlayEffect(DataGame::kickSound, 0.8f, 0);
  EXPECT_NE(other, effect);
  StepFor(2 * kMargin);
  EXPECT_EQ(effect->state, PlayingState::Stopped);
}

TEST_F(AudioManagerTest, EffectTimerRunsOnScaledGameTime) {
  const float length = Length(DataGame::winSound);
  // The steps are real time, and the timer counts game time. At scale 2, half the clip's length in
  // real time already makes a full length of game time, so the player is freed early. At scale 0
  // the timer does not advance at all.
  struct Case {
    float timeScale;
    bool freeAtHalf;  // after half the clip's length of real time
    bool freeAfter;   // after one and a half lengths
  };
  for (Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, true}}) {
    SCOPED_TRACE(c.timeScale);
    world_->time().SetTimeScale(c.timeScale);
    AudioPlayer* effect = manager_->PlayEffect(DataGame::winSound, 0.8f, 0);
    StepFor(length * 0.5f + kMargin);
    EXPECT_EQ(effect->state == PlayingState::Stopped, c.freeAtHalf);
    EXPECT_EQ(effect->audioSource()->IsPlaying(), !c.freeAtHalf);  // an early end cuts the sound
    StepFor(length);
    EXPECT_EQ(effect->state == PlayingState::Stopped, c.freeAfter);
    // At scale 0 the timer will not free the player, so it is stopped by hand before the next row
    // begins.
    manager_->Stop(PlayingType::Effect);
  }
}

TEST_F(AudioManagerTest, ReplayOnAStoppedPlayerReplaysWhateverItLastHeld) {
  engine::Ref<AudioPlayer> walk = manager_->PlayLooppedSound(DataGame::walkSound, 1, 0);
  StepFor(0.3f);
  manager_->Stop(PlayingType::LoopedSound);
  // Stopping does not drop the clip, which is why Replay still has something to start, from the
  // beginning.
  walk->Replay();
  EXPECT_EQ(walk->state, PlayingState::Play);
  EXPECT_TRUE(walk->audioSource()->IsPlaying());
  EXPECT_FLOAT_EQ(walk->audioSource()->time(), 0.0f);
  EXPECT_EQ(walk->audioSource()->clip(), AudioClipMP3::GetClip(DataGame::walkSound));

  // Once stopped the player is free: another caller's sound lands on it, and the old holder's
  // Replay restarts that sound.
  walk->Stop();
  AudioPlayer* run = manager_->PlayLooppedSound(DataGame::runSound, 1, 0);
  EXPECT_EQ(run, walk.get());
  StepFor(0.2f);
  walk->Replay();
  EXPECT_EQ(walk->audioSource()->clip(), AudioClipMP3::GetClip(DataGame::runSound));
  EXPECT_FLOAT_EQ(walk->audioSource()->time(), 0.0f);
}

TEST_F(AudioManagerTest, ClearKeepsOnlyTheFirstMusicPlayerAndDeletesOnlyTheWavFolder) {
  // The nested folder checks that the whole tree is removed and not just the files at its top.
  fs::create_directories(dir_ / "wav" / "old");
  std::ofstream(dir_ / "wav" / "old" / "a.wav") << "x";
  std::ofstream(dir_ / "keep.txt") << "x";

  AudioPlayer* music = manager_->PlayMusic(DataGame::musicInGame1Sound, 0.5f, 0);
  // These two are held as Refs because Clear destroys their players, and a plain pointer could not
  // be checked afterwards. The music player is kept, so a plain pointer is enough for it.
  engine::Ref<AudioPlayer> effect = manager_->PlayEffect(DataGame::kickSound, 0.8f, 0);
  engine::Ref<AudioPlayer> looped = manager_->PlayLooppedSound(DataGame::walkSound, 1, 0);
  manager_->Clear();
  ASSERT_EQ(manager_->audioPlayers.size(), 1u);
  EXPECT_EQ(manager_->audioPlayers[0], music);
  EXPECT_FALSE(effect);
  EXPECT_FALSE(looped);
  EXPECT_EQ(music->state, PlayingState::Play);
  EXPECT_FALSE(fs::exists(dir_ / "wav"));
  EXPECT_TRUE(fs::exists(dir_ / "keep.txt"));
  world_->Step(kFrame);  // the destroyed players' timers must not outlive them
  // Counted after the step, when the deferred destruction of the other players' objects is
  // complete.
  EXPECT_EQ(manager_->object()->childCount(), 1);

  // Without music nothing is left; a missing wav folder is fine.
  manager_->Stop(PlayingType::Music);
  // Removes the player that Clear would otherwise keep, so the list has to end up empty although
  // an effect was just added.
  world_->Destroy(music->object());
  manager_->PlayEffect(DataGame::kickSound, 0.8f, 0);
  manager_->Clear();
  EXPECT_TRUE(manager_->audioPlayers.empty());
  world_->Step(kFrame);
}

TEST_F(AudioManagerTest, MissingClipTakesAPlayerSetsItsVolumeAndLeavesItsState) {
  AudioPlayer* effect = manager_->PlayEffect("Characters/No such sound", 0.8f, 0);
  // The caller gets a usable player even when the clip does not exist, but its state stays
  // Stopped, so the next effect can take it.
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->state, PlayingState::Stopped);
  EXPECT_FLOAT_EQ(effect->volume(), 0.8f);
  EXPECT_EQ(manager_->PlayEffect(DataGame::kickSound, 0.8f, 0), effect);  // still free

  AudioPlayer* music = manager_->PlayMusic(DataGame::musicInGame1Sound, 0.5f, 0);
  // With the new clip missing, the old track goes on playing, but the volume still follows the
  // call: 0.2 times 0.8 gives 0.16.
  EXPECT_EQ(manager_->PlayMusic("Musics/None", 0.2f, 0), music);
  EXPECT_EQ(music->state, PlayingState::Play);
  EXPECT_TRUE(music->audioSource()->IsPlaying());
  EXPECT_FLOAT_EQ(music->volume(), 0.2f * 0.8f);
}

TEST_F(AudioManagerTest, SequencePlaysItsClipsInOrderOnOnePlayerThenFreesIt) {
  const float kick = Length(DataGame::kickSound);
  const float slash = Length(DataGame::slashSound);
  const float between = 0.4f;
  int stepped = 0, completed = 0;
  AudioPlayer* p =
      manager_->PlayEffects(0.5f, between, 0.1f, std::vector<std::string>{DataGame::kickSound, DataGame::slashSound});
  // The callbacks can be set after PlayEffects has returned because no frame has run since, so
  // none has been missed.
  p->onAudioPlayerStepped = [&](AudioPlayer*) { ++stepped; };
  p->onAudioPlayerCompleted = [&](AudioPlayer* done) {
    EXPECT_EQ(done, p);
    // Completion is reported after the player has been stopped, so a handler finds it in its final
    // state.
    EXPECT_EQ(done->state, PlayingState::Stopped);
    ++completed;
  };
  EXPECT_FLOAT_EQ(p->volume(), 0.5f);
  EXPECT_EQ(p->audioSource()->clip(), AudioClipMP3::GetClip(DataGame::kickSound));

  // Just past the end of the first clip the second is already set on the source, although the step
  // callback has not come yet.
  StepFor(0.1f + kick + kMargin);
  EXPECT_EQ(p->audioSource()->clip(), AudioClipMP3::GetClip(DataGame::slashSound));
  EXPECT_EQ(stepped, 0);  // half of `between` after the first clip
  StepFor(between * 0.5f);
  EXPECT_EQ(stepped, 1);
  EXPECT_EQ(p->state, PlayingState::Play);
  // The time so far is 0.1, the first clip, 0.2, the second clip and a few frames. Completion is
  // expected by then, so half of the 0.4 gap counts towards the total. A full gap would end the
  // sequence later than this.
  StepFor(slash);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(p->state, PlayingState::Stopped);

  // A sequence only runs on a one-shot player; Stop drops the rest of the queue.
  AudioPlayer* looped = manager_->PlayLooppedSound(DataGame::walkSound, 1, 0);
  looped->PlaySequence({AudioClipMP3::GetClip(DataGame::kickSound)}, 0, 0);
  EXPECT_EQ(looped->audioSource()->clip(), AudioClipMP3::GetClip(DataGame::walkSound));
  AudioPlayer* voice = manager_->PlayVoices(std::vector<std::string>{DataGame::kickSound, DataGame::slashSound});
  EXPECT_EQ(voice->type, PlayingType::Voice);
  // Two clips were given and one is left: the first was taken off the queue when it began to play.
  EXPECT_EQ(voice->queueClips.size(), 1u);
  voice->Stop();
  EXPECT_TRUE(voice->queueClips.empty());
  // Waits as long as both clips would have taken, so a queue or timer that survived the Stop would
  // show itself.
  StepFor(kick + slash + kMargin);
  EXPECT_EQ(voice->state, PlayingState::Stopped);
  EXPECT_EQ(completed, 1);
}

TEST_F(AudioManagerTest, VolumeTweenRunsFromTheSourceVolumeThroughSetVolume) {
  AudioPlayer* looped = manager_->PlayLooppedSound(DataGame::walkSound, 1, 0);
  AudioPlayerExtension::DOVolume(looped, 0.5f, 1.0f);
  StepFor(0.5f);
  // The tween runs from 1 to 0.5 over one second, so halfway it stands at 0.75. It sets the share
  // kept by the player and not just the source's volume, so the two agree at the end.
  EXPECT_NEAR(looped->percentVolumeScale, 0.75f, 0.01f);
  StepFor(0.5f + kMargin);
  EXPECT_FLOAT_EQ(looped->percentVolumeScale, 0.5f);
  EXPECT_FLOAT_EQ(looped->volume(), 0.5f);
  AudioPlayerExtension::DOFade(looped, 7.0f, 0.1f);  // clamped to 1
  StepFor(0.1f + kMargin);
  EXPECT_FLOAT_EQ(looped->volume(), 1.0f);
}

TEST_F(AudioManagerTest, MainBackgroundMusicPlaysTheRootResourceAsMusic) {
  AudioPlayer* music = AudioManager::PlayMainBackgroundMusic();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->type, PlayingType::Music);
  ASSERT_NE(music->audioSource()->clip(), nullptr);
  EXPECT_EQ(music->audioSource()->clip()->name(), "Main Music");
  // The share of 0.3 times the music factor of 0.8 gives 0.24.
  EXPECT_FLOAT_EQ(music->volume(), 0.3f * 0.8f);
}

TEST(AudioDataTest, EverySoundPathResolvesToAClip) {
  // Checks the data and not the player: each listed path must load, and the message names the one
  // that does not.
  for (const char* path : DataGame::AllSoundPaths()) EXPECT_NE(AudioClipMP3::GetClip(path, 0), nullptr) << path;
  EXPECT_NE(engine::Resources::LoadAudio("Main Music"), nullptr);
  EXPECT_EQ(AudioClipMP3::GetAudioClip("Characters/Missing"), nullptr);
}

TEST(ListExtensionTest, GetDurationOfAClipOrTheDefaultWithALogLine) {
  // Earlier tests in the same process may have switched the game log off.
  engine::Log::SetEnabled(true);
  std::vector<std::string> lines;
  engine::Log::SetSink([&](engine::Log::Level, const std::string& line) { lines.push_back(line); });
  auto clip = AudioClipMP3::GetClip(DataGame::winSound, 0);
  ASSERT_NE(clip, nullptr);
  // The default of 9 must be ignored when there is a clip, and no line may be logged for it.
  EXPECT_FLOAT_EQ(ListExtension::GetDuration(clip, 9), clip->length());
  EXPECT_TRUE(lines.empty());
  EXPECT_FLOAT_EQ(ListExtension::GetDuration(nullptr, 9), 9.0f);
  // The sink refers to a local list, so it is removed before the test returns.
  engine::Log::SetSink({});
  EXPECT_EQ(lines, std::vector<std::string>{"Fail to get duration of audio clip"});
}

}  // namespace
