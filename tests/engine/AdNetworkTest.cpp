// The ad network simulator: event order and timing, one ending per show, ignored loads, the banner
// before initialisation, scripted outcomes and the modal overlay.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Sixty frames make one second, which is how the frame counts below relate to the configured
// delays.
constexpr float kFrame = 1.0f / 60;
const std::string kInter = "inter-unit";
const std::string kReward = "reward-unit";
const std::string kBanner = "banner-unit";
using Kind = AdOutcome::Kind;

/// A world with the network, every event written to `events` (with the frame it came in).
class AdScene {
 public:
  explicit AdScene(AdNetworkConfig config = {}) : ads(AdNetwork::Of(world)) {
    // These are static calls, so they put back settings an earlier test may have changed; the taps
    // below use fixed screen positions.
    Screen::ResetSize();
    SortingLayers::ResetDefaults();
    Camera::CreateMain(world);
    ads.Configure(config);
    // Writes both lists together, so an event and its frame share an index. The listeners hold
    // copies of this closure with the scene's `this`, so an AdScene must stay where it was built.
    auto note = [this](std::string e) { events.push_back(e), frames.push_back(frame); };
    ads.onInitialized.AddListener([=] { note("initialised"); });
    ads.onInterstitialLoaded.AddListener([=](std::string) { note("i.loaded"); });
    // The code becomes part of the text, so comparing event names also checks the error code.
    ads.onInterstitialLoadFailed.AddListener([=](std::string, int c) { note("i.loadFailed " + std::to_string(c)); });
    ads.onInterstitialDisplayFailed.AddListener([=](std::string, int c) { note("i.displayFailed " + std::to_string(c)); });
    ads.onInterstitialHidden.AddListener([=](std::string) { note("i.hidden"); });
    ads.onRewardedLoaded.AddListener([=](std::string) { note("r.loaded"); });
    ads.onRewardedLoadFailed.AddListener([=](std::string, int c) { note("r.loadFailed " + std::to_string(c)); });
    ads.onRewardedDisplayFailed.AddListener([=](std::string, int c) { note("r.displayFailed " + std::to_string(c)); });
    ads.onRewardedDisplayed.AddListener([=](std::string) { note("r.displayed"); });
    ads.onRewardedClicked.AddListener([=](std::string) { note("r.clicked"); });
    ads.onRewardedHidden.AddListener([=](std::string) { note("r.hidden"); });
    ads.onRewardReceived.AddListener([=](std::string, AdReward) { note("r.reward"); });
    ads.onBannerLoaded.AddListener([=](std::string) { note("b.loaded"); });
    ads.onBannerLoadFailed.AddListener([=](std::string, int c) { note("b.loadFailed " + std::to_string(c)); });
    ads.onBannerClicked.AddListener([=](std::string) { note("b.clicked"); });
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Counted before the step, so an event raised during the step carries that step's number.
      // One raised directly inside a call carries the number of the last finished frame.
      ++frame;
      world.Step(kFrame);
    }
  }
  /// Steps until `event` has come (at most `limit` frames); false when it never did.
  bool RunUntil(const std::string& event, int limit = 600) {
    // Looks before stepping, so an event already recorded costs no frame. The default limit is ten
    // seconds of world time.
    for (int i = 0; i < limit; ++i) {
      if (Has(event)) return true;
      Frames(1);
    }
    return Has(event);
  }
  bool Has(const std::string& event) const {
    for (auto& e : events)
      if (e == event) return true;
    return false;
  }
  // The frame of the first occurrence, or -1 when the event was never recorded.
  int FrameOf(const std::string& event) const {
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i] == event) return frames[i];
    return -1;
  }
  void Init() {
    ads.Initialize();
    // A failed ASSERT in a helper leaves just the helper, so the test itself would carry on after
    // a failed initialisation.
    ASSERT_TRUE(RunUntil("initialised"));
    // Lets tests compare the whole event list without the initialisation entry. The frame counter
    // keeps running.
    events.clear(), frames.clear();
  }
  void Tap(Vec2 screen) {
    world.System<InputSystem>().scripted().Tap(screen, ScriptedInput::kNextFrame, 1);
    // Runs a few frames so that the queued tap has been handled by the time this returns.
    Frames(3);
  }

  // Declared before `ads` because members are initialised in declaration order and the constructor
  // looks the network up in this world.
  World world;
  AdNetwork& ads;
  std::vector<std::string> events;
  std::vector<int> frames;
  int frame = 0;
};

// Outcomes come from the script queue and the delays are zero, so time passes mainly in the ad
// itself: 0.5 seconds, or 30 frames.
AdNetworkConfig Scripted() {
  AdNetworkConfig c;
  c.scripted = true;
  c.initDelay = 0;
  c.interstitial.loadLatency = c.rewarded.loadLatency = c.banner.loadLatency = 0;
  c.adDuration = 0.5f;
  return c;
}

}  // namespace

TEST(AdNetwork, InitLoadAndShowRaiseTheirEventsInOrderOnLaterFrames) {
  AdScene s;  // default timings: nothing is instant
  s.ads.SetSdkKey("not-a-real-key");
  s.ads.Initialize();
  s.ads.LoadRewarded(kReward);  // asked before initialisation: starts when it completes
  s.Frames(1);
  EXPECT_TRUE(s.events.empty());
  ASSERT_TRUE(s.RunUntil("r.loaded"));
  EXPECT_LT(s.FrameOf("initialised"), s.FrameOf("r.loaded"));
  EXPECT_TRUE(s.ads.IsRewardedReady(kReward));

  // Taken before the show, so the displayed event can be pinned to the very next frame.
  const int shownAt = s.frame;
  const double gameTime = s.world.time().time;
  s.ads.ShowRewarded(kReward);
  EXPECT_TRUE(s.ads.isShowingFullScreen());
  EXPECT_FALSE(s.ads.IsRewardedReady(kReward));
  EXPECT_FALSE(s.Has("r.displayed"));  // never inside the call
  ASSERT_TRUE(s.RunUntil("r.hidden"));
  EXPECT_EQ(s.FrameOf("r.displayed"), shownAt + 1);
  // Comparing the full list also rules out repeated or extra events, which single lookups would
  // miss.
  EXPECT_EQ(s.events, (std::vector<std::string>{"initialised", "r.loaded", "r.displayed", "r.reward", "r.hidden"}));
  // The default three seconds passed with the game clock running under the ad.
  EXPECT_GE(s.world.time().time - gameTime, 2.9);
  EXPECT_FALSE(s.ads.isShowingFullScreen());
}

TEST(AdNetwork, EachShowEndsInExactlyOneOfHiddenOrDisplayFailed) {
  struct Case {
    const char* name;
    bool rewarded;
    std::vector<AdOutcome> script;  // for the show (the load's Fill comes first)
    bool load;
    std::vector<std::string> expected;
  };
  // A failure scripted with code 7 must report 7, and one scripted without a code must report -23.
  // The row that never loads needs no script, as its show must fail by itself with -24.
  const std::vector<Case> cases = {
      {"rewarded watched", true, {{Kind::Complete}}, true, {"r.loaded", "r.displayed", "r.reward", "r.hidden"}},
      {"rewarded closed early", true, {{Kind::EarlyClose}}, true, {"r.loaded", "r.displayed", "r.hidden"}},
      {"rewarded display fails", true, {{Kind::DisplayFail, 7}}, true, {"r.loaded", "r.displayFailed 7"}},
      {"rewarded not loaded", true, {}, false, {"r.displayFailed -24"}},
      {"interstitial shown", false, {{Kind::Complete}}, true, {"i.loaded", "i.hidden"}},
      {"interstitial display fails", false, {{Kind::DisplayFail}}, true, {"i.loaded", "i.displayFailed -23"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene per case keeps events and leftover scripted outcomes from reaching the next one.
    AdScene s(Scripted());
    s.Init();
    // Queued before the show's outcomes because the queue is taken in call order; the other way
    // round, the load would take the outcome meant for the show.
    if (c.load) s.ads.Script({Kind::Fill});
    for (const AdOutcome& o : c.script) s.ads.Script(o);
    const std::string& unit = c.rewarded ? kReward : kInter;
    if (c.load) {
      c.rewarded ? s.ads.LoadRewarded(unit) : s.ads.LoadInterstitial(unit);
      ASSERT_TRUE(s.RunUntil(c.rewarded ? "r.loaded" : "i.loaded"));
    }
    c.rewarded ? s.ads.ShowRewarded(unit) : s.ads.ShowInterstitial(unit);
    // One second is twice the ad's length, so a second, late ending would still be caught.
    s.Frames(60);
    EXPECT_EQ(s.events, c.expected);
  }
}

TEST(AdNetwork, RandomShowsNeverEndTwiceNorRewardAfterHidden) {
  AdNetworkConfig c;
  c.initDelay = 0;
  c.rewarded.loadLatency = 0.05f;
  c.rewarded.fillProbability = 0.7f;
  c.rewarded.displayFailureProbability = 0.3f;
  c.rewardedCompletionProbability = 0.5f;
  c.adDuration = 0.1f;
  // A fixed seed repeats the same draws on each run, which keeps the count checks below stable.
  c.seed = 42;
  AdScene s(c);
  s.Init();
  int shows = 0, rewards = 0, ends = 0;
  std::string last;
  s.ads.onRewardReceived.AddListener([&](std::string, AdReward) {
    // Two rewards with no ending between them fail here.
    EXPECT_NE(last, "reward");
    last = "reward", ++rewards;
  });
  auto end = [&] { last = "end", ++ends; };
  s.ads.onRewardedHidden.AddListener([&](std::string) { end(); });
  s.ads.onRewardedDisplayFailed.AddListener([&](std::string, int) { end(); });
  for (int i = 0; i < 60; ++i) {
    s.ads.LoadRewarded(kReward);
    // Five frames are about 0.083 seconds, past the 0.05 second load latency, so the load has been
    // decided by the next line.
    s.Frames(5);
    if (!s.ads.IsRewardedReady(kReward)) continue;
    // A second show while the first is up fails on its own, without ending the first.
    s.ads.ShowRewarded(kReward);
    s.ads.ShowRewarded(kReward);
    shows += 2;
    // Twelve frames are 0.2 seconds, twice the ad's length, so the show is over before the next
    // round loads.
    s.Frames(12);
  }
  // Shows come in pairs, so this needs at least 11 filled rounds; without it the checks below
  // could pass on almost no data.
  EXPECT_GT(shows, 20);
  EXPECT_EQ(ends, shows);
  EXPECT_GT(rewards, 0);
  // At most the first show of a pair can earn a reward.
  EXPECT_LE(rewards, shows / 2);
  EXPECT_TRUE(s.Has("r.displayFailed -25"));
}

TEST(AdNetwork, LoadsWhileInFlightOrReadyAreIgnored) {
  AdNetworkConfig c = Scripted();
  // Twelve frames of latency keep the first load in flight when the second is asked for.
  c.interstitial.loadLatency = 0.2f;
  AdScene s(c);
  s.Init();
  // One queue, taken in call order: the load's fill, the show, the next load.
  s.ads.Script({Kind::Fill});
  s.ads.Script({Kind::Complete});
  s.ads.Script({Kind::LoadFail, 99});
  s.ads.LoadInterstitial(kInter);
  s.ads.LoadInterstitial(kInter);  // in flight
  // Three outcomes were queued and the first load took one; 2 left shows that the repeated call
  // took none.
  EXPECT_EQ(s.ads.scriptedLeft(), 2u);
  ASSERT_TRUE(s.RunUntil("i.loaded"));
  s.ads.LoadInterstitial(kInter);  // ready
  // Half a second is longer than the load latency, so a load wrongly started here would have added
  // a second event.
  s.Frames(30);
  EXPECT_EQ(s.ads.scriptedLeft(), 2u);
  EXPECT_EQ(s.events, std::vector<std::string>{"i.loaded"});

  // Once spent, the next load runs and takes the scripted failure.
  s.ads.ShowInterstitial(kInter);
  ASSERT_TRUE(s.RunUntil("i.hidden"));
  // The show used up Complete, so the scripted failure is next in the queue.
  s.ads.LoadInterstitial(kInter);
  ASSERT_TRUE(s.RunUntil("i.loadFailed 99"));
  EXPECT_FALSE(s.ads.IsInterstitialReady(kInter));
}

TEST(AdNetwork, BannerIsDrawnOnlyWhenCreatedLoadedAndShownAfterInit) {
  AdNetworkConfig c = Scripted();
  c.initDelay = 0.2f;
  AdScene s(c);
  s.ads.CreateBanner(kBanner);
  s.ads.ShowBanner(kBanner);  // before initialisation: a no-op
  s.ads.Initialize();
  ASSERT_TRUE(s.RunUntil("b.loaded"));
  EXPECT_LT(s.FrameOf("initialised"), s.FrameOf("b.loaded"));
  // The early ShowBanner is not remembered: the banner has loaded but stays hidden until it is
  // asked for again.
  EXPECT_FALSE(s.ads.IsBannerVisible(kBanner));
  EXPECT_EQ(s.world.FindObjectByName("AdBanner"), nullptr);

  s.ads.ShowBanner(kBanner);
  EXPECT_TRUE(s.ads.IsBannerVisible(kBanner));
  // Visibility changes within the call, but a frame is run before the tap so that the strip is
  // there to be hit.
  s.Frames(1);
  s.Tap({960, 20});  // the strip sits at the bottom centre
  EXPECT_TRUE(s.Has("b.clicked"));
  s.ads.HideBanner(kBanner);
  s.Frames(1);
  EXPECT_FALSE(s.ads.IsBannerVisible(kBanner));
  EXPECT_EQ(s.world.FindObjectByName("AdBanner"), nullptr);

  // A banner that fails to load is never drawn.
  s.ads.Script({Kind::LoadFail, 3});
  s.ads.CreateBanner("other");
  ASSERT_TRUE(s.RunUntil("b.loadFailed 3"));
  s.ads.ShowBanner("other");
  EXPECT_FALSE(s.ads.IsBannerVisible("other"));
}

TEST(AdNetwork, FullScreenOverlayTakesEveryTouch) {
  AdNetworkConfig c = Scripted();
  // One second is 60 frames while two taps use 6, so both land with the ad still up.
  c.adDuration = 1;
  AdScene s(c);
  Object* canvasObj = s.world.CreateObject("GameCanvas");
  canvasObj->AddComponent<RectTransform>();
  canvasObj->AddComponent<Canvas>()->sortingOrder = 100;
  Object* b = s.world.CreateObject("Play", canvasObj);
  // The button covers the full 1920 by 1080 area, so both tap positions below would hit it if the
  // ad let them through.
  b->AddComponent<RectTransform>()->sizeDelta = {1920, 1080};
  b->AddComponent<Image>();
  int clicks = 0;
  b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  s.Init();
  s.Tap({960, 540});
  // Shows that the button does receive taps without an ad; otherwise an unchanged count later
  // would prove nothing.
  ASSERT_EQ(clicks, 1);

  s.ads.LoadRewarded(kReward);
  ASSERT_TRUE(s.RunUntil("r.loaded"));
  s.ads.ShowRewarded(kReward);
  s.Tap({960, 540});
  // A second position away from the centre checks that the ad blocks more than the middle of the
  // screen.
  s.Tap({100, 1000});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(s.Has("r.clicked"));  // the tap went to the ad
  ASSERT_TRUE(s.RunUntil("r.hidden"));
  // Gives the overlay a frame to go before the button is tapped again.
  s.Frames(1);
  s.Tap({960, 540});
  EXPECT_EQ(clicks, 2);
}
