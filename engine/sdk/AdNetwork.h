#pragma once
// The desktop ad network: interstitials, rewarded videos and a banner, with the calls and events a
// mobile ad SDK offers, served by a simulator.
//
// - Every event is raised on the main thread from the world's SdkQueue, never inside the call that
//   caused it: at the earliest at the next frame begin.
// - Initialize() raises *initialised* after `initDelay` seconds. Loads asked for before that start
//   when it completes; banner show and hide before it are no-ops.
// - A load takes its kind's `loadLatency`, then fills with `fillProbability` (else *load failed*
//   with `loadErrorCode`). A load while one is in flight, or while an ad is ready, is ignored.
// - A show of a ready full-screen ad fails with `displayFailureProbability` (*display failed*);
//   otherwise a modal overlay covers the screen for `adDuration` seconds of unscaled time and takes
//   every touch. Per show exactly one of *hidden* or *display failed* is raised (a show that is not
//   ready, or while another ad is up, fails with kErrorNotReady / kErrorAlreadyShowing). A
//   rewarded view completes with `rewardedCompletionProbability`, raising *reward received* once,
//   before *hidden*; an early close ends it at half the duration, without the reward. The game
//   clock keeps running under the overlay.
// - The banner is a strip at the bottom centre, loaded when created (once initialised), drawn only
//   while created, loaded and shown. A tap on it raises *banner clicked*; one on a rewarded video,
//   *rewarded clicked*.
// - Randomness comes from `seed` alone, so headless runs repeat. In scripted mode each decision
//   (a load's fill, a show's result) takes the next queued outcome instead; an empty queue means
//   success.
// - The SDK key is only stored: there is no real key, and it is never written to the log.
// Placeholders are ordinary UI objects (a canvas on top of everything, kept across scene loads);
// headless runs have no frame sink, so they draw nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Object;
class Text;

/// What one kind of ad does in the simulator.
struct AdKindConfig {
  /// Seconds from the load (or from initialisation) to its result.
  float loadLatency = 0.5f;
  /// Chance that a load fills; else it fails with loadErrorCode.
  float fillProbability = 1.0f;
  int loadErrorCode = 204;
  /// Chance that a show of a ready ad fails with displayErrorCode (full-screen kinds).
  float displayFailureProbability = 0.0f;
  int displayErrorCode = -23;
};

struct AdNetworkConfig {
  /// Seconds from Initialize() to *initialised*.
  float initDelay = 0.2f;
  AdKindConfig interstitial;
  AdKindConfig rewarded;
  AdKindConfig banner;
  /// Seconds a full-screen ad stays up (unscaled time).
  float adDuration = 3.0f;
  /// Chance that a rewarded view is watched to the end rather than closed early.
  float rewardedCompletionProbability = 1.0f;
  uint32_t seed = 1;
  /// Decisions come from the outcome queue (see Script) instead of the probabilities.
  bool scripted = false;
};

/// One scripted decision. A load takes Fill or LoadFail; a show takes Complete, EarlyClose or
/// DisplayFail. An outcome of the wrong sort for the decision counts as success, with a warning.
struct AdOutcome {
  enum class Kind { Fill, LoadFail, Complete, EarlyClose, DisplayFail };
  Kind kind = Kind::Fill;
  /// 0: the kind's configured error code.
  int errorCode = 0;
};

struct AdReward {
  std::string label = "coins";
  int amount = 1;
};

enum class AdState { None, Loading, Ready, Showing };
/// "None", "Loading", "Ready" or "Showing".
const char* AdStateName(AdState state);

class AdNetwork : public WorldSystem {
 public:
  static constexpr int kErrorNotReady = -24;
  static constexpr int kErrorAlreadyShowing = -25;

  explicit AdNetwork(World& world);
  ~AdNetwork() override;
  /// The network of `world`, made on first use.
  static AdNetwork& Of(World& world) { return world.System<AdNetwork>(); }

  /// Replaces the simulator's settings and reseeds it (before Initialize, normally).
  void Configure(const AdNetworkConfig& config);
  const AdNetworkConfig& config() const { return config_; }
  /// Scripted mode: decisions to come, consumed in order.
  void Script(AdOutcome outcome) { script_.push_back(outcome); }
  size_t scriptedLeft() const { return script_.size(); }

  // ---- calls
  void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
  bool hasSdkKey() const { return !sdkKey_.empty(); }
  void Initialize();
  bool isInitialized() const { return initialized_; }

  void CreateBanner(const std::string& unit, Vec2 anchor = {0.5f, 0.0f}, Color background = Color{0, 0, 0, 1});
  void ShowBanner(const std::string& unit);
  void HideBanner(const std::string& unit);
  /// Created, loaded and shown: what decides whether the strip is drawn.
  bool IsBannerVisible(const std::string& unit) const;

  void LoadInterstitial(const std::string& unit) { Load(interstitials_, unit, /*rewarded=*/false); }
  bool IsInterstitialReady(const std::string& unit) const { return StateOf(interstitials_, unit) == AdState::Ready; }
  void ShowInterstitial(const std::string& unit) { Show(interstitials_, unit, /*rewarded=*/false); }

  void LoadRewarded(const std::string& unit) { Load(rewardeds_, unit, /*rewarded=*/true); }
  bool IsRewardedReady(const std::string& unit) const { return StateOf(rewardeds_, unit) == AdState::Ready; }
  void ShowRewarded(const std::string& unit) { Show(rewardeds_, unit, /*rewarded=*/true); }

  /// A debug overlay listing each unit's state; a tap closes it.
  void ShowMediationDebugger();
  /// The listing the debugger shows.
  std::string DebugListing() const;

  AdState interstitialState(const std::string& unit) const { return StateOf(interstitials_, unit); }
  AdState rewardedState(const std::string& unit) const { return StateOf(rewardeds_, unit); }
  /// A full-screen ad is up (its overlay takes all input).
  bool isShowingFullScreen() const { return !showingUnit_.empty(); }

  // ---- events (main thread, from the SdkQueue)
  UiEvent<> onInitialized;
  UiEvent<std::string> onInterstitialLoaded;
  UiEvent<std::string, int> onInterstitialLoadFailed;
  UiEvent<std::string, int> onInterstitialDisplayFailed;
  UiEvent<std::string> onInterstitialHidden;
  UiEvent<std::string> onRewardedLoaded;
  UiEvent<std::string, int> onRewardedLoadFailed;
  UiEvent<std::string, int> onRewardedDisplayFailed;
  UiEvent<std::string> onRewardedDisplayed;
  UiEvent<std::string> onRewardedClicked;
  UiEvent<std::string> onRewardedHidden;
  UiEvent<std::string, AdReward> onRewardReceived;
  UiEvent<std::string> onBannerLoaded;
  UiEvent<std::string, int> onBannerLoadFailed;
  UiEvent<std::string> onBannerClicked;

  /// Runs the timers (before the dispatcher drains, so a due result is raised this frame begin).
  void OnFrameBegin() override;
  int order() const override { return -95; }

 private:
  struct Unit {
    AdState state = AdState::None;
    /// Unscaled time the load result (or the end of the show) is due; <0: waiting for init.
    double due = -1;
    bool fill = true;
    int errorCode = 0;
    bool completes = true;  // rewarded show
    bool posted = false;    // the result is on the queue
  };
  using Units = std::map<std::string, Unit>;
  struct Banner {
    AdState state = AdState::None;  // None, Loading or Ready
    double due = -1;
    bool fill = true;
    int errorCode = 0;
    bool posted = false;
    bool shown = false;
    Vec2 anchor{0.5f, 0};
    Color background{0, 0, 0, 1};
    Ref<Object> strip;
  };

  double Now() const;
  float Random01();
  bool Chance(float p) { return Random01() < p; }
  /// The next scripted outcome, if scripted mode has one.
  bool NextScripted(AdOutcome& out, AdOutcome::Kind success);
  void Decide(const AdKindConfig& kind, bool& fill, int& errorCode);
  /// Runs `fn` at the next drain, unless this network is gone by then.
  void Post(std::function<void()> fn);

  void Load(Units& units, const std::string& unit, bool rewarded);
  void Show(Units& units, const std::string& unit, bool rewarded);
  void FinishLoad(Units& units, const std::string& unit, bool rewarded);
  void EndShow();
  void StartBannerLoad(Banner& banner);
  void UpdateBannerStrip(const std::string& unit, Banner& banner);
  static AdState StateOf(const Units& units, const std::string& unit);

  Object* MakeCanvas(const std::string& name, int order);
  void OpenOverlay(bool rewarded);
  void CloseOverlay();

  World& world_;
  AdNetworkConfig config_;
  std::string sdkKey_;
  uint64_t rng_ = 1;
  std::deque<AdOutcome> script_;
  bool initializing_ = false;
  bool initialized_ = false;
  double initDue_ = 0;
  Units interstitials_;
  Units rewardeds_;
  std::map<std::string, Banner> banners_;
  /// The full-screen ad that is up: its unit and kind, and when it ends.
  std::string showingUnit_;
  bool showingRewarded_ = false;
  double showEnd_ = 0;
  Ref<Object> overlay_;
  Ref<Text> countdown_;
  Ref<Object> debugger_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
