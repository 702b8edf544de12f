// The ads manager over the ad network stand-in, built from the game scene's own ads prefab: the
// interstitial gates (level, mode, spacing delay), one continuation per request, the back-off, the
// banner, the rewarded videos and their callers, the debugger button and the deployment file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UiSceneFixture.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "game/core/DataGame.h"
#include "game/services/AdsManager.h"
#include "game/services/FirebasePushEvent.h"
#include "game/ui/PopupNotification.h"

using engine::AdNetwork;
using engine::AdNetworkConfig;
using engine::Preferences;

namespace {

// Instant loads and a short ad, so that each test runs in few frames.
AdNetworkConfig QuickNetwork() {
  // Fields not set here keep the network's defaults. Tests change single fields of the returned
  // value before they pass it to Start.
  AdNetworkConfig c;
  c.initDelay = 0;
  c.interstitial.loadLatency = c.rewarded.loadLatency = c.banner.loadLatency = 0;
  c.adDuration = 0.5f;
  return c;
}

// Must stand before kFullFile, which is built from it: globals of one source file are initialised
// in the order they are written. The last test searches the log lines and the debugger listing for
// this exact string.
const std::string kKey(86, 'k');
const std::string kFullFile = R"({"InterstitialAdUnitId": "i1", "RewardedAdUnitId": "r1", "BannerAdUnitId": "b1", )"
                              R"("sdkKey": ")" + kKey + "\"}";

// Stands for whoever asks for a rewarded video. It needs no members: what counts is whether it
// still lives when the reward is paid.
struct Caller : engine::Component {};

}  // namespace

// Tests call Start to get a world with a manager, ask for ads through `ads`, and run frames with
// FinishAd or StepGameTimeTo. Results are read from the network's state, the captured log lines
// and the analytics file. Start may be called several times in one test, each time with a new
// world.
class AdsManagerTest : public UiSceneFixture {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    // Paths, Log and Analytics are process-wide, so the paths are saved before they are redirected
    // and TearDown puts them back; otherwise later tests would run with this test's folders.
    savedDataDir_ = engine::Paths::DataDir();
    savedRoots_ = engine::Paths::AssetRoots();
    engine::Paths::SetDataDir(dir_);
    engine::Analytics::Reset();
    engine::Analytics::SetAnalyticsCollectionEnabled(true);
    engine::Log::SetEnabled(true);
    engine::Log::SetQuiet(true);
    // The sink captures this fixture, so TearDown has to remove it before the fixture is gone.
    // Each line is stored with the frame it was written in, or -1 while there is no world.
    engine::Log::SetSink([this](engine::Log::Level, const std::string& line) {
      lines.push_back(line);
      lineFrames.push_back(world_ ? world_->time().frameCount : -1);
    });
  }
  void TearDown() override {
    engine::Log::SetSink({});
    engine::Log::SetQuiet(false);
    engine::Analytics::Reset();
    engine::Paths::SetAssetRoots(savedRoots_);
    engine::Paths::SetDataDir(savedDataDir_);
    UiSceneFixture::TearDown();
  }

  /// A fresh world with the notification popup, the analytics entry point and the scene's "Ads"
  /// object over a network with `config`, run until the SDK is set up (`init` false: not run).
  void Start(AdNetworkConfig config = QuickNetwork(), bool init = true) {
    NewWorld();
    // Cleared after the old world is replaced. A leftover "Ads SDK initialized" from an earlier
    // Start would otherwise end the wait below before the new manager is ready.
    lines.clear(), lineFrames.clear();
    LoadCanvasParts({"PopupNotification"});
    info_.pushFirebase = true;
    auto* events = world().CreateObject("Events")->AddComponent<FirebasePushEvent>();
    events->informationProject = &info_;
    // The network is configured before the prefab is built, so that the manager finds these
    // latencies and probabilities from its first request on.
    AdNetwork::Of(world()).Configure(config);
    LoadScenePrefab("Prefabs/UI/Ads");
    ads = AdsManager::instant.get();
    ASSERT_NE(ads, nullptr);
    if (!init) return;
    // Both conditions are needed: before the SDK is up nothing is loading yet, and once it is up a
    // load may still be running. A load that failed no longer counts as loading, so the wait also
    // ends with a fill probability of 0.
    ASSERT_GE(StepUntil([this] { return Logged("Ads SDK initialized") && !Loading(); }), 0);
  }
  /// Builds the game scene's instance of the prefab at `address` (less "Assets/" and ".prefab").
  void LoadScenePrefab(const std::string& address) {
    // The object is taken from the real game scene and not built from the bare prefab, so the
    // scene's own wiring, such as the debugger button, is tested too. It is wrapped as a scene
    // with one object, which lets the ordinary parser and builder do the work.
    std::ifstream in(std::string(STORYBET_SOURCE_ASSETS) + "/scenes/Game.json");
    ASSERT_TRUE(in);
    nlohmann::json scene = nlohmann::json::parse(in), picked;
    for (auto& o : scene["objects"])
      if (o.value("prefab", "") == address) picked = o;
    ASSERT_TRUE(picked.is_object()) << "the game scene has no " << address;
    std::vector<std::string> errors;
    auto desc = engine::SceneFile::Parse(nlohmann::json{{"objects", {picked}}}.dump(), "Game.json", errors);
    ASSERT_TRUE(desc) << (errors.empty() ? "" : errors.front());
    auto result = engine::SceneFile::Build(*desc, world());
    ASSERT_TRUE(result.ok()) << result.errors.front();
  }

  AdNetwork& network() { return AdNetwork::Of(world()); }
  bool Loading() {
    return network().interstitialState(ads->InterstitialAdUnitId) == engine::AdState::Loading ||
           network().rewardedState(ads->RewardedAdUnitId) == engine::AdState::Loading;
  }
  bool Logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  // Gives the frame of the first matching line, or -1 when there is none. lines and lineFrames are
  // filled together, so an index into one fits the other.
  long long FrameOf(const std::string& line) const {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : lineFrames[size_t(it - lines.begin())];
  }
  /// The analytics events written so far.
  std::vector<std::string> Events() const {
    // The sink file holds one JSON object per line. If it does not exist, the first getline fails
    // and the list is empty, which the callers read as no events.
    std::vector<std::string> out;
    std::ifstream in(engine::Analytics::SinkFile());
    for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l)["event"].get<std::string>());
    return out;
  }
  /// Runs frames until no full-screen ad is up (and a few more, for the events it raised).
  void FinishAd() {
    ASSERT_GE(StepUntil([this] { return !network().isShowingFullScreen(); }), 0);
    Frames(3);
  }
  double GameTime() { return world().time().time; }
  // Needs a running game clock: at time scale 0 the time stands still and the loop would not end.
  // The spacing test therefore sets the scale back to 1 before it calls this.
  void StepGameTimeTo(double t) {
    while (GameTime() < t) Frames(1);
  }

  // Set anew by each Start. A pointer kept from before belongs to the previous world and must not
  // be used.
  AdsManager* ads = nullptr;
  std::vector<std::string> lines;
  std::vector<long long> lineFrames;
  InformationProject info_ = InformationProject::Defaults();
  std::filesystem::path savedDataDir_;
  std::vector<std::filesystem::path> savedRoots_;
};

// The threshold holds back only main-game levels from 1 up to and including its value: with 5
// stored, level 5 shows nothing and level 6 does. The other modes ignore it, and level 0 or a
// negative level passes.
TEST_F(AdsManagerTest, TheLevelTestDecidesWhetherAnInterstitialShows) {
  struct Case {
    const char* name;
    ModeGame mode;
    int level;
    int threshold;  // "Level_Start_Show_Inter"; 0: not stored (default 1)
    bool shows;
  };
  const Case cases[] = {
      {"main level 1, default threshold", ModeGame::MainGame, 1, 0, false},
      {"main level 2, default threshold", ModeGame::MainGame, 2, 0, true},
      {"main level 5, threshold 5", ModeGame::MainGame, 5, 5, false},
      {"main level 6, threshold 5", ModeGame::MainGame, 6, 5, true},
      {"life level 1, threshold 5", ModeGame::LifeGame, 1, 5, true},
      {"love level 1, threshold 5", ModeGame::LoveGame, 1, 5, true},
      {"physics level 1, threshold 5", ModeGame::PhysicsGame, 1, 5, true},
      {"level 0, threshold 5", ModeGame::MainGame, 0, 5, true},
      {"level -3, threshold 5", ModeGame::MainGame, -3, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Preferences::DeleteAll();
    if (c.threshold) Preferences::SetInt(DataGame::level_Start_Show_Inter_FBRemote, c.threshold);
    engine::Analytics::Reset();
    engine::Analytics::SetAnalyticsCollectionEnabled(true);
    // Start makes a new world but leaves the event file alone, so an INTERSTITIAL_AD from an
    // earlier case would be counted again here.
    std::filesystem::remove(engine::Analytics::SinkFile());
    Start();
    // Makes sure an ad is there to be shown. Otherwise a refusal could come from an empty network
    // and the cases that expect no ad would prove nothing about the level.
    ASSERT_TRUE(network().IsInterstitialReady(ads->InterstitialAdUnitId));
    int calls = 0;
    ads->ShowInterstitial(c.level, c.mode, [&] { ++calls; });
    EXPECT_EQ(network().isShowingFullScreen(), c.shows);
    EXPECT_EQ(calls, c.shows ? 0 : 1) << "without an ad the continuation runs at once";
    FinishAd();
    EXPECT_EQ(calls, 1);
    const auto events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "INTERSTITIAL_AD"), c.shows ? 1 : 0);
  }
}

TEST_F(AdsManagerTest, TheSpacingDelayCountsGameTimeFromTheShowAndStandsStillWhilePaused) {
  Preferences::SetInt(DataGame::time_Delay_Show_Inter_FBRemote, 10);
  AdNetworkConfig config = QuickNetwork();
  config.adDuration = 3;  // the game clock runs under the ad
  Start(config);
  int calls = 0;
  auto count = [&] { ++calls; };
  ads->ShowInterstitial(2, ModeGame::MainGame, count);
  // Read before any frame runs, so it is the exact game time of the show. The ad ends about 3 s
  // later; a delay counted from its end would last until about 13 s after this moment, not 10.
  const double shownAt = GameTime();
  FinishAd();
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(network().IsInterstitialReady(ads->InterstitialAdUnitId)) << "loaded again after it closed";

  ads->ShowInterstitial(2, ModeGame::MainGame, count);
  EXPECT_EQ(calls, 2) << "within the delay: at once, without an ad";
  world().time().SetTimeScale(0);
  // 1800 frames, three times the delay in real time. A timer on the wall clock would have let the
  // next ad through.
  Frames(60 * 30);
  ads->ShowInterstitial(2, ModeGame::MainGame, count);
  EXPECT_EQ(calls, 3) << "thirty paused seconds do not count";
  EXPECT_FALSE(ads->canShowInterWithTime);
  world().time().SetTimeScale(1);
  // 9.9 and 10.1 s lie just on either side of the 10 s limit. The refused requests before it must
  // not restart the delay, or the last request would be refused as well.
  StepGameTimeTo(shownAt + 9.9);
  ads->ShowInterstitial(2, ModeGame::MainGame, count);
  EXPECT_EQ(calls, 4);
  StepGameTimeTo(shownAt + 10.1);  // 7 s after the dismissal: the delay ran from the show
  ads->ShowInterstitial(2, ModeGame::MainGame, count);
  EXPECT_TRUE(network().isShowingFullScreen());
  EXPECT_EQ(calls, 4);
  FinishAd();
  EXPECT_EQ(calls, 5);
}

// Both ways an ad can end, dismissal and a failed display, have to release the waiting
// continuation, or the game would hang on it. A request made while an ad is up must not replace
// the stored one.
TEST_F(AdsManagerTest, AContinuationBelongsToTheAdShownForItAndRunsOnce) {
  for (bool displayFails : {false, true}) {
    SCOPED_TRACE(displayFails ? "the ad fails to display" : "the ad is dismissed");
    Preferences::DeleteAll();
    AdNetworkConfig config = QuickNetwork();
    config.interstitial.displayFailureProbability = displayFails ? 1.0f : 0.0f;
    Start(config);
    int first = 0, second = 0;
    ads->ShowInterstitial(2, ModeGame::MainGame, [&] { ++first; });
    // Life mode passes the level test, so it is not the level that stops this request.
    ads->ShowInterstitial(2, ModeGame::LifeGame, [&] { ++second; });  // while the first is up
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "the second request is answered at once";
    FinishAd();
    // Half a second more, to catch a continuation that is called a second time with some delay.
    Frames(30);
    EXPECT_EQ(first, 1) << "the shown ad's own continuation, once";
    EXPECT_EQ(second, 1) << "and the second one not again";
    EXPECT_TRUE(Logged(displayFails ? "Interstitial failed to display with error code: -23"
                                    : "Interstitial dismissed"));
  }
}

TEST_F(AdsManagerTest, FailedLoadsBackOffUpTo64SecondsAndASuccessResetsTheWait) {
  for (bool rewarded : {false, true}) {
    SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
    Preferences::DeleteAll();
    const std::string failed = rewarded ? "Rewarded ad failed to load with error code: 204"
                                        : "Interstitial failed to load with error code: 204";
    AdNetworkConfig config = QuickNetwork();
    (rewarded ? config.rewarded : config.interstitial).fillProbability = 0;
    Start(config);
    auto failureTimes = [&] {
      std::vector<double> t;
      // The log holds no times, so they are worked out from the frame numbers: a failure in frame
      // 120 counts as 2 s at 60 frames a second.
      for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == failed) t.push_back(double(lineFrames[i]) * kFrame);
      return t;
    };
    // The wait doubles with each failure and stops growing at 64 s. The seven waits add up to 190
    // s, so one second later the first load and seven retries have failed, and the next retry is
    // still some 63 s away.
    StepGameTimeTo(GameTime() + 2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    std::vector<double> t = failureTimes();
    ASSERT_EQ(t.size(), 8u) << "the first load and seven retries";
    const double waits[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(t[i + 1] - t[i], waits[i], 0.05) << "after failure " << i + 1;
    EXPECT_EQ(rewarded ? ads->rewardedRetryAttempt : ads->interstitialRetryAttempt, 8);

    // The next retry fills; then the ad is used and the load after it fails again: 2 s.
    (rewarded ? config.rewarded : config.interstitial).fillProbability = 1;
    network().Configure(config);
    // The pending retry is due about 254 s after the first failure and the clock stands near 191
    // s, so 64 s more takes it in. The load now fills and the attempt counter goes back to 0.
    StepGameTimeTo(GameTime() + 64);
    EXPECT_EQ(rewarded ? ads->rewardedRetryAttempt : ads->interstitialRetryAttempt, 0);
    (rewarded ? config.rewarded : config.interstitial).fillProbability = 0;
    network().Configure(config);
    Caller* caller = world().CreateObject("Caller")->AddComponent<Caller>();
    if (rewarded) ads->ShowRewardedAd(caller, [](bool) {});
    else ads->ShowInterstitial(0, ModeGame::MainGame, [] {});
    ASSERT_TRUE(network().isShowingFullScreen());
    FinishAd();
    // Three seconds hold the failed load after the ad, t[8], and its first retry 2 s later, t[9].
    // The retry after that would come 4 s later still, so the total is exactly ten. Without the
    // reset the wait would be far longer than 2 s.
    StepGameTimeTo(GameTime() + 3);
    t = failureTimes();
    ASSERT_EQ(t.size(), 10u);
    EXPECT_NEAR(t[9] - t[8], 2, 0.05);
  }
}

TEST_F(AdsManagerTest, TheBannerStaysHiddenUntilTheMenuShowsIt) {
  AdNetworkConfig config = QuickNetwork();
  config.initDelay = 0.5f;
  // With a delay of half a second and no waiting in Start, the first toggle falls before the SDK
  // is up. That early request is dropped, not remembered: the banner is still hidden once it has
  // loaded.
  Start(config, /*init=*/false);
  Frames(2);
  ads->ToggleBannerVisibility(true);  // before the SDK is up: nothing to show
  ASSERT_GE(StepUntil([this] { return Logged("Banner ad loaded"); }), 0);
  EXPECT_FALSE(network().IsBannerVisible(ads->BannerAdUnitId)) << "created hidden";
  ads->ToggleBannerVisibility(true);
  EXPECT_TRUE(network().IsBannerVisible(ads->BannerAdUnitId));
  ads->ToggleBannerVisibility(false);
  EXPECT_FALSE(network().IsBannerVisible(ads->BannerAdUnitId));
}

TEST_F(AdsManagerTest, NoRewardedVideoReadyShowsAdNotReadyAndRunsNothing) {
  AdNetworkConfig config = QuickNetwork();
  config.rewarded.fillProbability = 0;
  Start(config);
  Caller* caller = world().CreateObject("Caller")->AddComponent<Caller>();
  int calls = 0;
  // With nothing loaded the callback is not called at all, not even with false. A caller must not
  // wait for an answer; the player is told by the popup, and the failure goes to analytics.
  ads->ShowRewardedAd(caller, [&](bool) { ++calls; });
  PopupNotification* popup = PopupNotification::Instance.get();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isOpenning);
  EXPECT_EQ(popup->textTitle->text, "Notification");
  EXPECT_EQ(popup->textContent->text, "Ad not ready");
  EXPECT_FALSE(network().isShowingFullScreen());
  Frames(60);
  EXPECT_EQ(calls, 0);
  const auto events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "VIDEO_REWARDED_ERROR"), events.end());
}

// The network reports the reward, and the manager pays it out one frame later to the caller of the
// video that was shown, if that caller still exists. A completion chance of 1 or 0 takes the luck
// out of the cases.
TEST_F(AdsManagerTest, ARewardPaysTheShownVideosCallerOneFrameLaterWhileItLives) {
  struct Case {
    const char* name;
    float completion;         // chance that the video is watched to the end
    bool destroyCaller;       // the caller goes while the video plays
    bool secondRequest;       // another caller asks while the video plays
    int expectedFirst;
  };
  const Case cases[] = {
      {"watched", 1, false, false, 1},
      {"caller gone", 1, true, false, 0},
      {"closed early", 0, false, false, 0},
      {"another request meanwhile", 1, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdNetworkConfig config = QuickNetwork();
    config.rewardedCompletionProbability = c.completion;
    Start(config);
    Caller* first = world().CreateObject("First")->AddComponent<Caller>();
    Caller* second = world().CreateObject("Second")->AddComponent<Caller>();
    int firstCalls = 0, secondCalls = 0;
    long long paidFrame = -1;
    ads->ShowRewardedAd(first, [&](bool watched) {
      EXPECT_TRUE(watched);
      ++firstCalls;
      paidFrame = world().time().frameCount;
    });
    ASSERT_TRUE(network().isShowingFullScreen());
    // Destroy empties Refs to the caller at once, so at payout time there is nobody to pay. The
    // network still reports the reward, which is why its log line is expected in this case too.
    if (c.destroyCaller) world().Destroy(first->object());
    if (c.secondRequest) {
      // The only loaded video is playing, so this request ends in the "not ready" popup. Its
      // callback must stay unused and must not take over the first caller's reward.
      ads->ShowRewardedAd(second, [&](bool) { ++secondCalls; });
      EXPECT_TRUE(PopupNotification::Instance->isOpenning) << "the video up is not ready to show again";
    }
    FinishAd();
    Frames(10);
    EXPECT_EQ(firstCalls, c.expectedFirst);
    EXPECT_EQ(secondCalls, 0);
    if (c.expectedFirst) {
      EXPECT_EQ(paidFrame, FrameOf("Rewarded ad received reward") + 1);
    }
    EXPECT_EQ(Logged("Rewarded ad received reward"), c.completion == 1);
  }
}

TEST_F(AdsManagerTest, TheDebuggerButtonShowsOnlyInDebugRunsAndOpensTheDebugger) {
  for (int debug : {0, 1}) {
    SCOPED_TRACE(debug);
    // Stored before Start, so the preference is already there when the manager sets up its button.
    Preferences::SetInt(DataGame::isDebug, debug);
    Start();
    engine::Button* button = ads->mediationDebuggerButton.get();
    ASSERT_NE(button, nullptr) << "the scene wires the button";
    EXPECT_EQ(button->object()->activeSelf(), debug == 1);
    if (debug) {
      Tap(button->object());
      EXPECT_NE(world().FindObjectByName("AdDebugger"), nullptr);
    }
  }
}

TEST_F(AdsManagerTest, ASecondManagerRemovesItselfAndTheFirstKeepsServing) {
  Start();
  AdsManager* first = ads;
  LoadScenePrefab("Prefabs/UI/Ads");  // a reloaded game scene brings another
  // The extra manager removes itself through the deferred destroy, so frames have to pass before
  // the count is down to one. The first must stay the shared instance, because callers reach the
  // manager through it.
  Frames(2);
  EXPECT_EQ(AdsManager::instant.get(), first);
  EXPECT_EQ(world().FindObjectsOfType<AdsManager>().size(), 1u);
  int calls = 0;
  first->ShowInterstitial(2, ModeGame::MainGame, [&] { ++calls; });
  FinishAd();
  EXPECT_EQ(calls, 1);
}

TEST_F(AdsManagerTest, TheDeploymentFileIsCheckedFieldByFieldAndItsKeyNeverShows) {
  const std::string file = (dir_ / "AdsDeployment.json").string();
  // The stream is a temporary: it is closed, and the text written out, when the expression ends,
  // so Load can read the file right away. Opening it also discards the previous case's text.
  auto write = [&](const std::string& text) { std::ofstream(file) << text; };
  struct Case {
    // error is the part after the file name: the path of the offending field, then the message.
    // Field names are matched with their case, so "sdkkey" is unknown. For a bad key the message
    // gives only its length, 4 for "ab c", and not the key itself.
    std::string text;
    std::string error;  // "" when the file is good
  };
  // One character over the limit of 256.
  const std::string longKey(257, 'k');
  const Case cases[] = {
      {kFullFile, ""},
      {R"({"BannerAdUnitId": "b1"})", ""},
      {R"({"BannerAdUnitId": )", "/: malformed JSON"},
      {R"(["i1"])", "/: expected an object, found array"},
      {R"({"RewardedAdUnitId": 5})", "/RewardedAdUnitId: expected a string, found number"},
      {R"({"sdkkey": "x"})", "/sdkkey: unknown field 'sdkkey'"},
      {R"({"BannerAdUnitId": ""})", "/BannerAdUnitId: an ad unit identifier must not be empty"},
      {R"({"sdkKey": "ab-c.9"})", ""},
      {R"({"sdkKey": "ab c"})", "/sdkKey: expected at most 256 printable characters without blanks (4 characters found)"},
      {R"({"sdkKey": ")" + longKey + "\"}", "/sdkKey: expected at most 256 printable characters without blanks (257 characters found)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write(c.text);
    std::vector<std::string> errors;
    const AdsDeployment got = AdsDeployment::Load(file, errors);
    if (c.error.empty()) {
      EXPECT_TRUE(errors.empty()) << errors.front();
      continue;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], file + ": " + c.error);
    // The default is compared because a refused file must leave no field half applied, even where
    // only one other field was wrong.
    EXPECT_EQ(got.BannerAdUnitId, AdsDeployment{}.BannerAdUnitId) << "a bad file is refused whole";
    EXPECT_TRUE(got.sdkKey.empty());
  }

  // No file in the assets: the placeholders, silently.
  engine::Paths::SetAssetRoots({dir_ / "no-assets"});
  lines.clear();
  EXPECT_EQ(AdsDeployment::Find().InterstitialAdUnitId, AdsDeployment{}.InterstitialAdUnitId);
  EXPECT_TRUE(lines.empty());

  // A deployment's file reaches the network; its key shows in no log line and no listing.
  std::filesystem::create_directories(dir_ / "assets/settings");
  std::ofstream(dir_ / "assets/settings/AdsDeployment.json")
      << kFullFile;
  std::vector<std::filesystem::path> roots = savedRoots_;
  // The new folder goes first so that its deployment file is found, and the saved roots stay
  // behind it for whatever else is loaded from the assets.
  roots.insert(roots.begin(), dir_ / "assets");
  engine::Paths::SetAssetRoots(roots);
  Preferences::SetInt(DataGame::isDebug, 1);
  Start();
  EXPECT_EQ(ads->InterstitialAdUnitId, "i1");
  EXPECT_EQ(ads->RewardedAdUnitId, "r1");
  EXPECT_EQ(ads->BannerAdUnitId, "b1");
  EXPECT_TRUE(network().hasSdkKey());
  EXPECT_TRUE(network().IsInterstitialReady("i1"));
  network().ShowMediationDebugger();
  EXPECT_EQ(network().DebugListing().find(kKey), std::string::npos);
  // An empty log would let the loop below pass without checking anything.
  EXPECT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
}
