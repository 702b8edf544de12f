// Audio: clips by resource path, and source states and timings on the unscaled clock.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The expected counts below follow from this step: 15 frames are 0.25 s, 60 are 1 s, and the 1.5 s
// clip lasts 90.
constexpr float kFrame = 1.0f / 60.0f;

// Appends the lowest byte first, as RIFF and Ogg store numbers, whatever the byte order of the
// host: 8000 (0x1F40) becomes 40 1F 00 00.
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8);
}

// 8 kHz mono 8-bit PCM silence, with a LIST chunk before the data as many writers add.
void WriteWav(const fs::path& file, double seconds) {
  // One byte per sample, so this is also the size of the data chunk: 1.5 s gives 12000.
  const uint32_t samples = static_cast<uint32_t>(seconds * 8000);
  std::string fmt, w;
  // The 16 bytes of the format chunk in their fixed order: tag 1 for PCM, one channel, sample
  // rate, bytes per second, bytes per sample frame, bits per sample. At 8-bit mono the two rates
  // are equal.
  Put16(fmt, 1);
  Put16(fmt, 1);
  Put32(fmt, 8000);
  Put32(fmt, 8000);
  Put16(fmt, 1);
  Put16(fmt, 8);
  // The length is explicit because the text holds NUL bytes: "INFO" and "ISFT" (8), the entry size
  // (4), "test" with its terminator (5) and one pad byte make 18.
  const std::string list("INFOISFT\x05\x00\x00\x00test\x00\x00", 18);  // odd-sized entry, padded
  w += "RIFF";
  // The RIFF size counts everything after its own 8 bytes: "WAVE", then each chunk with an 8-byte
  // header. For 1.5 s that is 4 + 8 + 16 + 8 + 18 + 8 + 12000 = 12062.
  Put32(w, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + list.size() + 8 + samples));
  w += "WAVEfmt ";
  Put32(w, static_cast<uint32_t>(fmt.size()));
  w += fmt;
  w += "LIST";
  Put32(w, static_cast<uint32_t>(list.size()));
  w += list;
  w += "data";
  Put32(w, samples);
  // 8-bit WAV samples are unsigned, so silence is the midpoint 128; zero would be the lowest
  // level.
  w.append(samples, static_cast<char>(128));
  fs::create_directories(file.parent_path());
  // The temporary stream is closed at the end of the statement, so the file is complete when a
  // test reads it.
  std::ofstream(file, std::ios::binary) << w;
}

// A WAV header of the given encoding over `bytes` of zeros (tag 0xFFFE: the extensible form naming
// `subTag`).
void WriteWavAs(const fs::path& file, uint16_t tag, uint16_t subTag, uint16_t bits, uint16_t channels, uint32_t bytes) {
  std::string fmt, w;
  Put16(fmt, tag);
  Put16(fmt, channels);
  Put32(fmt, 22050);
  // Bytes per second: 16-bit stereo gives 22050 * 2 * 16 / 8 = 88200. The unsigned constant keeps
  // the product in 32-bit unsigned arithmetic.
  Put32(fmt, 22050u * channels * bits / 8);
  Put16(fmt, static_cast<uint16_t>(channels * bits / 8));
  Put16(fmt, bits);
  if (tag == 0xFFFE) {
    // The extension that follows is 22 bytes: valid bits (2), channel mask (4) and the sub-format
    // identifier (16), whose first two bytes carry the real tag. With this size field the chunk
    // grows from 16 to 40 bytes.
    Put16(fmt, 22);
    Put16(fmt, bits);
    Put32(fmt, 0);
    Put16(fmt, subTag);
    fmt.append(14, '\0');  // the rest of the sub-format's identifier
  }
  w += "RIFF";
  Put32(w, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + bytes));
  w += "WAVEfmt ";
  Put32(w, static_cast<uint32_t>(fmt.size()));
  w += fmt;
  w += "data";
  Put32(w, bytes);
  w.append(bytes, '\0');
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << w;
}

// An Ogg Vorbis stream reduced to what the header reader looks at: the identification packet on the
// first page and the final granule position on the last.
void WriteOgg(const fs::path& file, uint32_t rate, uint64_t granule) {
  auto page = [](std::string& s, uint8_t type, uint64_t pos, const std::string& packet) {
    s += "OggS";
    s += '\0';
    s += static_cast<char>(type);
    // The 64-bit granule position goes out as two 32-bit halves, low half first, which together
    // are one little-endian number.
    Put32(s, static_cast<uint32_t>(pos));
    Put32(s, static_cast<uint32_t>(pos >> 32));
    Put32(s, 0x1234);  // serial
    Put32(s, 0);
    Put32(s, 0);
    s += static_cast<char>(packet.empty() ? 0 : 1);
    // The segment table has a single entry, so a packet must stay below 255 bytes. An empty packet
    // gets no entry at all.
    if (!packet.empty()) s += static_cast<char>(packet.size());
    s += packet;
  };
  std::string id = "\x01vorbis";
  Put32(id, 0);
  // Two channels, which the loading test reads back.
  id += '\x02';
  Put32(id, rate);
  id.append(12, '\0');
  id += '\x01';
  std::string s;
  page(s, 2, 0, id);
  // A middle page with half the final position. A reader that stopped here would report about half
  // the length, so the test can tell that the last page is the one used.
  page(s, 0, granule / 2, std::string(40, 'x'));
  page(s, 4, granule, "");
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << s;
}

// Records what reaches the back end, to check that voices follow the logical states.
struct RecordingBackend : AudioBackend {
  std::vector<std::string>* calls;
  // Voice numbers count up and are not reused, so the expected call list can tell a second voice
  // (1) from the first (0).
  int next = 0;
  explicit RecordingBackend(std::vector<std::string>* c) : calls(c) {}
  const char* name() const override { return "recording"; }
  // Writes the call as one line of text, with the volume as a whole percentage: 0.5 becomes "v50".
  // "paused" appears when the voice is created already held.
  int StartVoice(const AudioClip& clip, bool loop, float volume, bool paused) override {
    calls->push_back("start " + clip.name() + (loop ? " loop" : "") + (paused ? " paused" : "") + " v" +
                     std::to_string(static_cast<int>(volume * 100)));
    return next++;
  }
  void StopVoice(int v) override { calls->push_back("stop " + std::to_string(v)); }
  void SetVoicePaused(int v, bool p) override { calls->push_back((p ? "pause " : "resume ") + std::to_string(v)); }
  void SetVoiceVolume(int v, float vol) override {
    calls->push_back("volume " + std::to_string(v) + " " + std::to_string(static_cast<int>(vol * 100)));
  }
};

// Builds a throwaway asset folder, makes it the only asset root and gives each test one source
// with no clip set. Time moves only through world.Step, so every duration is an exact number of
// frames and no test of the source logic has to wait in real time.
struct AudioFixture : ::testing::Test {
  fs::path root;
  std::vector<fs::path> savedRoots;
  std::vector<std::string> warnings;
  World world;
  // Owned by the world, through the "speaker" object.
  AudioSource* source = nullptr;
  AudioClipPtr clip15;  // 1.5 s

  void SetUp() override {
    static int counter = 0;
    // The process id separates test runs going on at the same time, and the counter separates the
    // tests within one process.
    root = fs::temp_directory_path() / ("storybet-audio-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    WriteWav(root / "Sounds/Characters/Wolf run.wav", 1.5);
    WriteWav(root / "Sounds/UIs/Short.wav", 0.5);
    WriteWav(root / "Main Music.wav", 0.25);
    // 55125 samples at 22050 Hz, which is 2.5 s.
    WriteOgg(root / "Sounds/Musics/Tune.ogg", 22050, 44100 + 11025);
    fs::create_directories(root / "Sounds/Broken");
    std::ofstream(root / "Sounds/Broken/Text.wav") << "this is not a sound";
    savedRoots = Paths::AssetRoots();
    Paths::SetAssetRoots({root});
    Log::SetQuiet(true);
    Log::SetSink([this](Log::Level level, const std::string& line) {
      // Other levels are dropped, so tests can count warnings exactly.
      if (level == Log::Level::Warning) warnings.push_back(line);
    });
    source = world.CreateObject("speaker")->AddComponent<AudioSource>();
    // Must come after the root change, because the path is looked up under the current asset
    // roots.
    clip15 = Resources::LoadAudio("Sounds/Characters/Wolf run");
    ASSERT_TRUE(clip15);
  }
  void TearDown() override {
    // Done while the world and its sources still exist, so a back end installed by one test does
    // not serve the next.
    Audio::SetBackend(nullptr);
    Log::SetSink(nullptr);
    Log::SetQuiet(false);
    Paths::SetAssetRoots(savedRoots);
    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be removed does not fail the
    // test.
    fs::remove_all(root, ec);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  /// Frames stepped until the source stops (-1: still playing after `limit`).
  int FramesUntilStopped(int limit = 1000) {
    // Counts from 1, so the result is the number of the step that ended the clip.
    for (int i = 1; i <= limit; ++i) {
      world.Step(kFrame);
      if (!source->IsPlaying()) return i;
    }
    return -1;
  }
};

TEST_F(AudioFixture, ClipsLoadByResourcePathWithTheirLength) {
  EXPECT_EQ(clip15->name(), "Sounds/Characters/Wolf run");
  EXPECT_NEAR(clip15->length(), 1.5f, 1e-6);
  EXPECT_EQ(clip15->frequency(), 8000);
  EXPECT_EQ(clip15->channels(), 1);
  EXPECT_EQ(Resources::LoadAudio("Sounds/Characters/Wolf run"), clip15);  // cached: the same clip

  AudioClipPtr ogg = Resources::LoadAudio("Sounds/Musics/Tune");
  ASSERT_TRUE(ogg);
  EXPECT_NEAR(ogg->length(), 2.5f, 1e-6);
  EXPECT_EQ(ogg->channels(), 2);
  AudioClipPtr top = Resources::LoadAudio("Main Music");  // no folder
  ASSERT_TRUE(top);
  EXPECT_NEAR(top->length(), 0.25f, 1e-6);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(AudioFixture, MissingOrUnreadableClipsLogAndGiveNone) {
  // A null warning means that only the "is not readable" part is checked. The second name fails
  // because the loader adds the extension itself: a resource path is written without one.
  const struct {
    const char* name;
    const char* warning;
  } cases[] = {
      {"Sounds/Characters/wolf run", "Audio clip not found: \"Sounds/Characters/wolf run\""},  // case kept
      {"Sounds/Characters/Wolf run.wav", "Audio clip not found: \"Sounds/Characters/Wolf run.wav\""},
      {"../outside", "Audio clip not found: \"../outside\""},
      {"Sounds/Broken/Text", nullptr},
  };
  for (const auto& c : cases) {
    warnings.clear();
    EXPECT_EQ(Resources::LoadAudio(c.name), nullptr) << c.name;
    ASSERT_EQ(warnings.size(), 1u) << c.name;
    if (c.warning) EXPECT_EQ(warnings[0], c.warning);
    else EXPECT_NE(warnings[0].find("is not readable"), std::string::npos) << warnings[0];
  }
  // A change of asset roots starts the cache afresh.
  Paths::SetAssetRoots({root / "Sounds"});
  // This path was loaded in SetUp, so a cache that survived the change would still return the old
  // clip. Under the new root the same file is reached without the leading "Sounds/".
  EXPECT_EQ(Resources::LoadAudio("Sounds/Characters/Wolf run"), nullptr);
  EXPECT_TRUE(Resources::LoadAudio("Characters/Wolf run"));
}

TEST_F(AudioFixture, ClipEndsAfterItsLengthInUnscaledTimeWhateverTheTimeScale) {
  // Scale 0 would freeze the clip and scale 3 would end it after 30 frames if the source used
  // scaled time.
  for (float scale : {1.0f, 0.0f, 3.0f}) {
    world.time().SetTimeScale(scale);
    source->SetClip(clip15);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Run(45);
    EXPECT_NEAR(source->time(), 0.75f, 1e-4) << "scale " << scale;
    EXPECT_EQ(FramesUntilStopped(), 45) << "scale " << scale;  // 90 frames = 1.5 s in all
    // The position returns to 0 at the end, so the next pass of the loop starts from a clean
    // source.
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(source->state(), AudioSource::State::Stopped);
  }
}

TEST_F(AudioFixture, PlayDelayedWaitsOnTheUnscaledClock) {
  // With scaled time stopped, a delay counted on that clock would never run out.
  world.time().SetTimeScale(0);
  source->SetClip(clip15);
  source->PlayDelayed(0.5f);
  Run(15);
  EXPECT_TRUE(source->IsPlaying());  // waiting counts as playing
  EXPECT_EQ(source->time(), 0.0f);
  EXPECT_NEAR(source->delayRemaining(), 0.25f, 1e-4);
  // The first 15 of these frames use up the remaining 0.25 s of the wait; the other 30 play 0.5 s
  // of the clip.
  Run(45);
  EXPECT_NEAR(source->time(), 0.5f, 1e-4);
  EXPECT_EQ(FramesUntilStopped(), 60);  // 0.5 s wait + 1.5 s clip = 120 frames
}

TEST_F(AudioFixture, ListenerPauseFreezesEverySourceWhereItIs) {
  AudioSource* delayed = world.CreateObject("other")->AddComponent<AudioSource>();
  delayed->SetClip(clip15);
  source->SetClip(clip15);
  source->Play();
  delayed->PlayDelayed(1.0f);
  // Half a second: one source is 0.5 s into its clip, the other has 0.5 s of its wait left. Both
  // values must survive the pause.
  Run(30);
  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::pause());
  // Ten seconds, longer than the clip and the delay together, so a clock that kept running would
  // show.
  Run(600);
  // A source held by the listener still counts as playing, whereas one paused through its own
  // Pause() does not.
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->time(), 0.5f, 1e-4);
  EXPECT_NEAR(delayed->delayRemaining(), 0.5f, 1e-4);
  AudioListener::SetPause(false);
  EXPECT_EQ(FramesUntilStopped(), 60);
  EXPECT_NEAR(delayed->time(), 0.5f, 1e-4);  // its wait ended 30 frames after the resume
}

TEST_F(AudioFixture, PauseUnPauseStopAndTheirNoOps) {
  source->SetClip(clip15);
  source->UnPause();  // not paused: nothing
  source->Pause();    // not playing: nothing
  EXPECT_EQ(source->state(), AudioSource::State::Stopped);
  source->Play();
  Run(30);
  source->Pause();
  // Two seconds, longer than the 1 s left in the clip, so a source that ran on would have stopped.
  Run(120);
  EXPECT_EQ(source->state(), AudioSource::State::Paused);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_NEAR(source->time(), 0.5f, 1e-4);
  source->UnPause();
  Run(30);
  EXPECT_NEAR(source->time(), 1.0f, 1e-4);
  source->Play();  // restarts from the beginning
  Run(1);
  EXPECT_NEAR(source->time(), kFrame, 1e-4);
  source->Stop();
  EXPECT_EQ(source->state(), AudioSource::State::Stopped);
  EXPECT_EQ(source->time(), 0.0f);
  // Stop discards the paused state, so there is nothing left for UnPause to resume.
  source->UnPause();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioFixture, LoopingWrapsUntilLoopIsTurnedOff) {
  source->SetClip(Resources::LoadAudio("Sounds/UIs/Short"));
  source->SetLoop(true);
  source->Play();
  Run(75);  // 1.25 s: the third pass, 0.25 s in
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->time(), 0.25f, 1e-4);
  // Turning the loop off does not cut the sound: the remaining 0.25 s of the pass still plays,
  // which is 15 frames.
  source->SetLoop(false);
  EXPECT_EQ(FramesUntilStopped(), 15);  // the current pass finishes
}

TEST_F(AudioFixture, InactiveSourcesDoNotPlayAndDeactivationStops) {
  source->SetClip(clip15);
  source->Play();
  Run(10);
  // Deactivation stops the source rather than pausing it, so its position is lost.
  source->object()->SetActive(false);
  EXPECT_EQ(source->state(), AudioSource::State::Stopped);
  warnings.clear();
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "AudioSource on \"speaker\" is not active and enabled: Play ignored");
  // The clip is removed before the object becomes active again, so the missing clip is the only
  // reason left for Play to do nothing.
  source->SetClip(nullptr);
  source->object()->SetActive(true);
  source->Play();  // no clip: nothing, silently
  EXPECT_FALSE(source->IsPlaying());
  // Still the one warning from the inactive Play above.
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(AudioFixture, VoicesFollowTheLogicalStates) {
  std::vector<std::string> calls;
  Audio::SetBackend(std::make_unique<RecordingBackend>(&calls));
  source->SetClip(clip15);
  source->SetVolume(1.5f);  // clamped
  EXPECT_EQ(source->volume(), 1.0f);
  source->PlayDelayed(0.25f);
  // 14 frames are about 0.233 s, just short of the 0.25 s delay; the next frame starts the voice.
  Run(14);
  EXPECT_TRUE(calls.empty());  // still waiting: no voice yet
  Run(1);
  source->SetVolume(0.5f);
  // A voice is held while either the listener or its own source is paused, and each change sends
  // the combined state again. Hence three "pause 0" in a row: the listener pauses, the source
  // pauses, and the listener resumes while the source still holds the voice. Only UnPause then
  // brings "resume 0".
  AudioListener::SetPause(true);
  source->Pause();
  AudioListener::SetPause(false);  // still paused by the source itself
  source->UnPause();
  source->Stop();
  // No voice exists at this point, so this leaves no entry in the call list.
  AudioListener::SetPause(true);
  source->Play();  // while the listener is paused: starts held
  AudioListener::SetPause(false);
  Run(90);  // ends by itself
  EXPECT_EQ(calls, (std::vector<std::string>{"start Sounds/Characters/Wolf run v100", "volume 0 50", "pause 0", "pause 0",
                                             "pause 0", "resume 0", "stop 0",
                                             "start Sounds/Characters/Wolf run paused v50", "resume 1", "stop 1"}));
}

TEST_F(AudioFixture, DeviceVoicesFollowTheSources) {
  // SDL's silent "dummy" driver stands in for a sound card.
  const char* saved = std::getenv("SDL_AUDIODRIVER");
  // Copied because a later setenv may invalidate the pointer that getenv returned.
  const std::string savedDriver = saved ? saved : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto owned = SdlAudioBackend::Open(error);
  if (saved) setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  if (!owned) GTEST_SKIP() << "no SDL dummy audio driver: " << error;
  // Ownership moves to Audio on the next line; this pointer stays valid until the back end is
  // replaced at the end of the test.
  SdlAudioBackend* device = owned.get();
  Audio::SetBackend(std::move(owned));

  std::vector<AudioSource*> sources;
  for (int i = 0; i < 20; ++i) {
    auto* s = world.CreateObject("s" + std::to_string(i))->AddComponent<AudioSource>();
    s->SetClip(i % 2 ? clip15 : Resources::LoadAudio("Sounds/Musics/Tune"));  // the fake Ogg cannot decode
    s->Play();
    sources.push_back(s);
  }
  // Only the ten odd-numbered sources have a clip the device can play.
  EXPECT_EQ(device->soundingVoices(), 10);
  AudioListener::SetPause(true);
  EXPECT_EQ(device->pausedVoices(), 10);
  AudioListener::SetPause(false);
  EXPECT_EQ(device->pausedVoices(), 0);
  for (auto* s : sources) EXPECT_TRUE(s->IsPlaying());  // silent or not, the logic is the same
  // Index 1 is odd, so this source has a voice. The step that follows lets the destruction take
  // effect, and nine voices remain.
  world.Destroy(sources[1]->object());
  Run(1);
  EXPECT_EQ(device->soundingVoices(), 9);
  // The frames run without waiting, so it is the sources reaching 1.5 s on the world's clock that
  // end the voices, not the device running out of samples.
  Run(90);
  EXPECT_EQ(device->soundingVoices(), 0);
  Audio::SetBackend(nullptr);  // closes the device
}

TEST_F(AudioFixture, TheHeaderTellsWhereTheSamplesAreAndHowTheyAreStored) {
  struct Case {
    uint16_t tag, subTag, bits;
    int wantBits;
    bool wantFloat;
  };
  // Tag 1 is integer PCM, 3 is float, and 0xFFFE defers to the sub-format. The ADPCM file must
  // still load as a clip, with 0 bits to mark that its samples are not usable as PCM.
  const Case cases[] = {{1, 0, 16, 16, false},     {3, 0, 32, 32, true},      {0xFFFE, 1, 16, 16, false},
                        {0xFFFE, 3, 32, 32, true}, {2, 0, 4, 0, false}};  // ADPCM: not PCM
  for (const Case& c : cases) {
    const fs::path file = root / "layout.wav";
    WriteWavAs(file, c.tag, c.subTag, c.bits, 2, 4000);
    std::string error;
    // Reads the file directly instead of through Resources, so the same path can be rewritten for
    // each case without meeting a cached clip.
    AudioClipPtr clip = AudioClip::FromFile("layout", file, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->pcm().bits, c.wantBits) << "tag " << c.tag;
    EXPECT_EQ(clip->pcm().isFloat, c.wantFloat) << "tag " << c.tag;
    // 12 bytes of RIFF header, 8 + 16 for the format chunk and 8 for the data header make 44; the
    // extensible format chunk is 24 bytes longer, giving 68.
    EXPECT_EQ(clip->pcm().offset, c.tag == 0xFFFE ? 68u : 44u);
    EXPECT_EQ(clip->pcm().bytes, 4000u);
  }
  // 44 plus the LIST chunk's 8-byte header and 18 bytes of content.
  EXPECT_EQ(clip15->pcm().offset, 70u) << "past the LIST chunk";
  EXPECT_EQ(clip15->pcm().bits, 8);
}

TEST_F(AudioFixture, DeviceVoicesStreamToTheirEndOrLoop) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  // Not installed through Audio::SetBackend: no source drives these voices, so a voice that ends
  // does so by running out of samples.
  auto device = SdlAudioBackend::Open(error);
  unsetenv("SDL_AUDIODRIVER");
  if (!device) GTEST_SKIP() << "no SDL dummy audio driver: " << error;
  AudioClipPtr shortClip = Resources::LoadAudio("Main Music");  // 0.25 s
  ASSERT_TRUE(shortClip);
  const int once = device->StartVoice(*shortClip, false, 1, false);
  const int looped = device->StartVoice(*shortClip, true, 1, false);
  const int held = device->StartVoice(*shortClip, false, 1, true);
  ASSERT_GE(once, 0);
  ASSERT_GE(looped, 0);
  ASSERT_GE(held, 0);
  // The dummy device consumes samples in real time: wait (bounded) for the single pass to run out.
  for (int i = 0; i < 500 && device->soundingVoices() > 2; ++i) SDL_Delay(10);
  EXPECT_EQ(device->soundingVoices(), 2) << "the looped voice goes round, the held one waits";
  // The held voice counts as sounding and as paused at once.
  EXPECT_EQ(device->pausedVoices(), 1);
  device->StopVoice(looped);
  // This voice has already run out, so stopping it must change nothing: the count drops from 2 to
  // 1 because of the looped voice alone.
  device->StopVoice(once);
  EXPECT_EQ(device->soundingVoices(), 1);
  EXPECT_EQ(device->StartVoice(*Resources::LoadAudio("Sounds/Musics/Tune"), false, 1, false), -1) << "Ogg: silent";
}

TEST_F(AudioFixture, SceneFieldsNameTheClipByPath) {
  const TypeInfo* info = Registry::Instance().Find("AudioSource");
  ASSERT_NE(info, nullptr);
  std::vector<std::string> errors;
  ReadContext ctx("level.json", &errors);
  Registry::ReadFields(*info, *source, Json::parse(R"({"clip": "Sounds/UIs/Short", "loop": true, "volume": 0.3})"), ctx);
  EXPECT_TRUE(errors.empty());
  // The field holds only the path, and reading it goes through the same cache, so both pointers
  // are equal.
  EXPECT_EQ(source->clip(), Resources::LoadAudio("Sounds/UIs/Short"));
  EXPECT_TRUE(source->loop());
  // Writing turns the clip back into its resource path, so a scene survives being read and
  // written.
  EXPECT_EQ(Registry::WriteFields(*info, *source)["clip"], "Sounds/UIs/Short");

  // The context still reports into the same vector, which was empty until here, so the single
  // entry belongs to this read.
  Registry::ReadFields(*info, *source, Json::parse(R"({"clip": "Sounds/None"})"), ctx);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("audio clip \"Sounds/None\" not found"), std::string::npos) << errors[0];
}

}  // namespace
