/*
 * Simulates an ad service with timers, random or scripted outcomes and placeholder canvases.
 * Initialize starts a delay; OnFrameBegin ends it and later posts the result of loads whose time
 * is up. Show needs an initialised network and a unit in Ready, marks it Showing and opens the
 * overlay, which OnFrameBegin counts down until EndShow returns the unit to None, so the next
 * showing needs a new Load. Banners load the same way but stay Ready, and their strip follows the
 * loaded and shown flags. Events reach the game through Post, not from inside the method that
 * caused them.
 */
#include "engine/sdk/AdNetwork.h"

#include <cmath>
#include <utility>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "engine/sdk/SdkQueue.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Above any canvas the game makes: the overlay must be the top-most catcher of touches.
constexpr int kBannerOrder = 32000;
constexpr int kOverlayOrder = 32100;
constexpr int kDebuggerOrder = 32200;
constexpr Vec2 kBannerSize{728, 90};
constexpr Color kOverlayColor{0.06f, 0.06f, 0.08f, 1};
constexpr Color kTextColor{0.92f, 0.92f, 0.92f, 1};

// Anchors at opposite corners with a zero sizeDelta make the rectangle exactly as large as its
// parent, whatever size that has.
RectTransform* FillParent(Object* o) {
  RectTransform* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  rt->SetAnchoredPosition({0, 0});
  return rt;
}

Text* AddLabel(World& world, Object* parent, const std::string& name, std::string text, int size) {
  Object* o = world.CreateObject(name, parent);
  FillParent(o);
  Text* t = o->AddComponent<Text>();
  t->text = std::move(text);
  t->fontSize = size;
  t->color = kTextColor;
  t->horizontalAlignment = HorizontalAlignment::Center;
  t->verticalAlignment = VerticalAlignment::Middle;
  t->richText = false;
  // The label covers its whole parent, so it is kept out of hit testing and touches go to the
  // Button behind it.
  t->raycastTarget = false;
  return t;
}

// Rounds up, so 4.2 seconds read as 5 and 0 appears only when the time is up; a negative rest is
// clamped to 0.
std::string CountdownText(double secondsLeft) {
  return "Closes in " + std::to_string(int(std::ceil(std::max(0.0, secondsLeft))));
}

const char* Yes(bool b) { return b ? "yes" : "no"; }

}  // namespace

const char* AdStateName(AdState state) {
  switch (state) {
    case AdState::None: return "None";
    case AdState::Loading: return "Loading";
    case AdState::Ready: return "Ready";
    case AdState::Showing: return "Showing";
  }
  return "None";
}

AdNetwork::AdNetwork(World& world) : world_(world) {
  // Made now rather than on first post: a system made during a frame phase misses that phase.
  SdkDispatcher::Of(world);
  // Applies the default settings, which also seeds the generator before anything can draw from it.
  Configure(config_);
}

AdNetwork::~AdNetwork() = default;

// Restarts the random sequence from the seed, so the same seed and the same calls give the same
// outcomes. Loads under way keep the due time and outcome they already have.
void AdNetwork::Configure(const AdNetworkConfig& config) {
  config_ = config;
  rng_ = uint64_t(config.seed) * 0x9E3779B97F4A7C15ull + 1;
}

// Unscaled time lets ads load and count down while the game is paused with a time scale of 0.
double AdNetwork::Now() const { return world_.time().unscaledTime; }

float AdNetwork::Random01() {
  // splitmix64: the same sequence on every platform and standard library.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result stays below 1: the largest is 16777215 /
  // 16777216.
  return float(z >> 40) / float(1u << 24);
}

// Returns false when outcomes are not scripted, and the caller then draws by chance. An exhausted
// script keeps giving success, with error code 0 meaning that the configured code applies.
bool AdNetwork::NextScripted(AdOutcome& out, AdOutcome::Kind success) {
  if (!config_.scripted) return false;
  if (script_.empty()) {
    out = {success, 0};
    return true;
  }
  out = script_.front();
  script_.pop_front();
  return true;
}

// Called when a load is requested, not when it finishes, so script entries are used up in the
// order of the requests.
void AdNetwork::Decide(const AdKindConfig& kind, bool& fill, int& errorCode) {
  AdOutcome o;
  if (NextScripted(o, AdOutcome::Kind::Fill)) {
    if (o.kind != AdOutcome::Kind::Fill && o.kind != AdOutcome::Kind::LoadFail)
      Log::Warning("AdNetwork: a show outcome was scripted for a load; the load fills");
    fill = o.kind != AdOutcome::Kind::LoadFail;
    errorCode = o.errorCode != 0 ? o.errorCode : kind.loadErrorCode;
    return;
  }
  fill = Chance(kind.fillProbability);
  errorCode = kind.loadErrorCode;
}

// The queue may still hold the call when this object is gone. The weak pointer no longer locks
// then, and the function, which usually captures this, is dropped.
void AdNetwork::Post(std::function<void()> fn) {
  SdkDispatcher::Of(world_).Post([alive = std::weak_ptr<int>(alive_), fn = std::move(fn)] {
    if (alive.lock()) fn();
  });
}

// Uses find rather than operator[], so asking about an unknown unit does not add it to the map.
AdState AdNetwork::StateOf(const Units& units, const std::string& unit) {
  auto it = units.find(unit);
  return it == units.end() ? AdState::None : it->second.state;
}

// ---------------------------------------------------------------- initialisation

void AdNetwork::Initialize() {
  if (initializing_ || initialized_) return;
  initializing_ = true;
  initDue_ = Now() + config_.initDelay;
}

// ---------------------------------------------------------------- full-screen ads

void AdNetwork::Load(Units& units, const std::string& unit, bool rewarded) {
  Unit& u = units[unit];
  // A unit that is loading, ready or showing keeps its state and its drawn outcome; a second load
  // would overwrite both.
  if (u.state != AdState::None) {
    Log::Info(std::string("AdNetwork: load of '") + unit + "' ignored (" + AdStateName(u.state) + ")");
    return;
  }
  const AdKindConfig& kind = rewarded ? config_.rewarded : config_.interstitial;
  u.state = AdState::Loading;
  u.posted = false;
  Decide(kind, u.fill, u.errorCode);
  // -1 marks a load asked for before initialisation. It gets its real due time once initialisation
  // is done, so the latency counts from there.
  u.due = initialized_ ? Now() + kind.loadLatency : -1;
}

void AdNetwork::FinishLoad(Units& units, const std::string& unit, bool rewarded) {
  auto it = units.find(unit);
  // Checked again because this runs from the queue, some time after the load came due.
  if (it == units.end() || it->second.state != AdState::Loading) return;
  Unit& u = it->second;
  if (u.fill) {
    u.state = AdState::Ready;
    (rewarded ? onRewardedLoaded : onInterstitialLoaded).Invoke(unit);
  } else {
    // The state changes before the event, so a handler may call Load for the same unit right away.
    // That would draw a new errorCode into u, hence the copy below.
    u.state = AdState::None;
    const int code = u.errorCode;
    (rewarded ? onRewardedLoadFailed : onInterstitialLoadFailed).Invoke(unit, code);
  }
}

void AdNetwork::Show(Units& units, const std::string& unit, bool rewarded) {
  // Refusals are posted as well, so a caller never gets the failure event while still inside Show.
  // The unit is captured by value because the reference may not last that long.
  auto fail = [this, unit, rewarded](int code) {
    Post([this, unit, rewarded, code] {
      (rewarded ? onRewardedDisplayFailed : onInterstitialDisplayFailed).Invoke(unit, code);
    });
  };
  // Both refusals come before NextScripted, so a refused show uses up no script entry and no
  // random number.
  if (isShowingFullScreen()) return fail(kErrorAlreadyShowing);
  auto it = units.find(unit);
  if (!initialized_ || it == units.end() || it->second.state != AdState::Ready) return fail(kErrorNotReady);

  Unit& u = it->second;
  const AdKindConfig& kind = rewarded ? config_.rewarded : config_.interstitial;
  bool displayFails = false;
  int code = kind.displayErrorCode;
  bool completes = true;
  AdOutcome o;
  if (NextScripted(o, AdOutcome::Kind::Complete)) {
    if (o.kind == AdOutcome::Kind::Fill || o.kind == AdOutcome::Kind::LoadFail)
      Log::Warning("AdNetwork: a load outcome was scripted for a show; the ad is watched to the end");
    displayFails = o.kind == AdOutcome::Kind::DisplayFail;
    completes = o.kind != AdOutcome::Kind::EarlyClose;
    if (o.errorCode != 0) code = o.errorCode;
  } else {
    displayFails = Chance(kind.displayFailureProbability);
    // By chance, just rewarded ads close early; a script can close an interstitial early too.
    if (!displayFails && rewarded) completes = Chance(config_.rewardedCompletionProbability);
  }
  if (displayFails) {
    u.state = AdState::None;  // the ad is spent: the game loads another
    return fail(code);
  }

  u.state = AdState::Showing;
  u.completes = completes;
  showingUnit_ = unit;
  showingRewarded_ = rewarded;
  // An ad closed early stays up for half the time: with an adDuration of 10 it ends after 5
  // seconds. This must be set before OpenOverlay, which writes the first countdown text from it.
  showEnd_ = Now() + (completes ? config_.adDuration : config_.adDuration * 0.5);
  OpenOverlay(rewarded);
  if (rewarded) Post([this, unit] { onRewardedDisplayed.Invoke(unit); });
}

void AdNetwork::EndShow() {
  // Copied because showingUnit_ is cleared below, before the posted events run.
  const std::string unit = showingUnit_;
  const bool rewarded = showingRewarded_;
  Units& units = rewarded ? rewardeds_ : interstitials_;
  bool completes = true;
  if (auto it = units.find(unit); it != units.end()) {
    completes = it->second.completes;
    it->second.state = AdState::None;
  }
  showingUnit_.clear();
  CloseOverlay();
  Post([this, unit, rewarded, completes] {
    if (!rewarded) return onInterstitialHidden.Invoke(unit);
    // The reward comes before the hidden event, so a handler of the latter already knows whether
    // it was earned. An ad closed early sends the hidden event alone.
    if (completes) onRewardReceived.Invoke(unit, AdReward{});
    onRewardedHidden.Invoke(unit);
  });
}

// ---------------------------------------------------------------- banner

void AdNetwork::CreateBanner(const std::string& unit, Vec2 anchor, Color background) {
  auto [it, made] = banners_.try_emplace(unit);
  Banner& b = it->second;
  b.anchor = anchor;
  b.background = background;
  // A known unit starts no second load and draws no new outcome; a strip already on screen takes
  // the new background colour.
  if (!made) {
    UpdateBannerStrip(unit, b);
    return;
  }
  b.state = AdState::Loading;
  Decide(config_.banner, b.fill, b.errorCode);
  b.due = initialized_ ? Now() + config_.banner.loadLatency : -1;
}

void AdNetwork::ShowBanner(const std::string& unit) {
  if (!initialized_) return;
  auto it = banners_.find(unit);
  if (it == banners_.end()) return;
  // May be set while the banner is still loading; the strip then appears when the load succeeds.
  it->second.shown = true;
  UpdateBannerStrip(unit, it->second);
}

void AdNetwork::HideBanner(const std::string& unit) {
  if (!initialized_) return;
  auto it = banners_.find(unit);
  if (it == banners_.end()) return;
  it->second.shown = false;
  UpdateBannerStrip(unit, it->second);
}

bool AdNetwork::IsBannerVisible(const std::string& unit) const {
  auto it = banners_.find(unit);
  return it != banners_.end() && it->second.state == AdState::Ready && it->second.shown;
}

// Brings the strip in line with the flags: destroys it when the banner should not be seen,
// recolours an existing one, or builds it. Calling it again without a change is harmless, so
// callers just set their flag and call it.
void AdNetwork::UpdateBannerStrip(const std::string& unit, Banner& b) {
  const bool visible = b.state == AdState::Ready && b.shown;
  if (!visible) {
    if (Object* o = b.strip.get()) world_.Destroy(o);
    b.strip = nullptr;
    return;
  }
  if (Object* o = b.strip.get()) {
    if (Image* img = o->GetComponentInChildren<Image>()) img->color = b.background;
    return;
  }
  Object* canvas = MakeCanvas("AdBanner", kBannerOrder);
  Object* strip = world_.CreateObject("Strip", canvas);
  RectTransform* rt = strip->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = b.anchor;
  // Using the anchor as pivot keeps the strip inside the canvas at any edge: with {1, 0.5} its
  // right edge lies on the canvas's right edge and its 728 units extend to the left.
  rt->pivot = b.anchor;
  rt->sizeDelta = kBannerSize;
  rt->SetAnchoredPosition({0, 0});
  Image* img = strip->AddComponent<Image>();
  img->color = b.background;
  strip->AddComponent<Button>()->onClick.AddListener([this, unit] { Post([this, unit] { onBannerClicked.Invoke(unit); }); });
  AddLabel(world_, strip, "Label", "Ad", 40);
  // Holds the canvas, not the child named Strip, so destroying it removes the whole banner.
  b.strip = canvas;
}

// ---------------------------------------------------------------- overlays

Object* AdNetwork::MakeCanvas(const std::string& name, int order) {
  Object* o = world_.CreateObject(name);
  o->AddComponent<RectTransform>();
  Canvas* c = o->AddComponent<Canvas>();
  // Calling back() on an empty list is undefined, hence the fallback name.
  c->sortingLayerName = SortingLayers::Names().empty() ? "Default" : SortingLayers::Names().back();
  c->sortingOrder = order;
  // Scene changes under an ad must not take its placeholder away.
  world_.DontDestroyOnLoad(o);
  return o;
}

void AdNetwork::OpenOverlay(bool rewarded) {
  CloseOverlay();
  Object* canvas = MakeCanvas("AdOverlay", kOverlayOrder);
  Object* back = world_.CreateObject("Backdrop", canvas);
  FillParent(back);
  back->AddComponent<Image>()->color = kOverlayColor;
  // A full-rect catcher: every touch lands here, none reaches the game beneath.
  back->AddComponent<Button>()->onClick.AddListener([this] {
    // The unit is copied at the moment of the click, since the ad may have ended and cleared
    // showingUnit_ before the posted call runs.
    if (showingRewarded_ && isShowingFullScreen())
      Post([this, unit = showingUnit_] { onRewardedClicked.Invoke(unit); });
  });
  AddLabel(world_, back, "Title", rewarded ? "Ad (rewarded)" : "Ad", 120);
  Text* count = AddLabel(world_, back, "Countdown", CountdownText(showEnd_ - Now()), 48);
  // Confines the countdown to 35% of the height, so it stays clear of the title centred at 50%.
  count->rectTransform()->anchorMax = {1, 0.35f};
  overlay_ = canvas;
  countdown_ = count;
}

void AdNetwork::CloseOverlay() {
  if (Object* o = overlay_.get()) world_.Destroy(o);
  overlay_ = nullptr;
  countdown_ = nullptr;
}

void AdNetwork::ShowMediationDebugger() {
  // An open debugger is replaced rather than stacked, which also renews its listing: the text is a
  // snapshot and does not follow later state changes.
  if (Object* o = debugger_.get()) world_.Destroy(o);
  Log::Info("AdNetwork: mediation debugger\n" + DebugListing());
  Object* canvas = MakeCanvas("AdDebugger", kDebuggerOrder);
  Object* back = world_.CreateObject("Backdrop", canvas);
  FillParent(back);
  back->AddComponent<Image>()->color = Color{0, 0, 0, 0.85f};
  back->AddComponent<Button>()->onClick.AddListener([this] {
    if (Object* o = debugger_.get()) world_.Destroy(o);
    debugger_ = nullptr;
  });
  Text* t = AddLabel(world_, back, "Listing", DebugListing() + "\n(tap to close)", 36);
  t->horizontalAlignment = HorizontalAlignment::Left;
  t->verticalAlignment = VerticalAlignment::Top;
  debugger_ = canvas;
}

std::string AdNetwork::DebugListing() const {
  std::string s = "Ad network (simulator)\n";
  // Tells just whether a key is set, as this text goes to the log and onto the screen.
  s += std::string("SDK key set: ") + Yes(!sdkKey_.empty()) + "\n";
  s += std::string("Initialised: ") + Yes(initialized_) + "\n";
  for (const auto& [unit, u] : interstitials_) s += "Interstitial " + unit + ": " + AdStateName(u.state) + "\n";
  for (const auto& [unit, u] : rewardeds_) s += "Rewarded " + unit + ": " + AdStateName(u.state) + "\n";
  for (const auto& [unit, b] : banners_)
    s += "Banner " + unit + ": " + AdStateName(b.state) + (b.shown ? ", shown" : ", hidden") + "\n";
  return s;
}

// ---------------------------------------------------------------- timers

void AdNetwork::OnFrameBegin() {
  const double now = Now();
  if (initializing_ && now >= initDue_) {
    initializing_ = false;
    Post([this] {
      // Set in the posted call together with the event, so handlers of onInitialized can already
      // use the banner calls, and their loads get a due time at once.
      initialized_ = true;
      // Loads asked for before initialisation start now.
      const double t = Now();
      for (auto& [unit, u] : interstitials_)
        if (u.state == AdState::Loading && u.due < 0) u.due = t + config_.interstitial.loadLatency;
      for (auto& [unit, u] : rewardeds_)
        if (u.state == AdState::Loading && u.due < 0) u.due = t + config_.rewarded.loadLatency;
      for (auto& [unit, b] : banners_)
        if (b.state == AdState::Loading && b.due < 0) b.due = t + config_.banner.loadLatency;
      onInitialized.Invoke();
    });
  }
  if (!initialized_) return;

  auto runLoads = [&](Units& units, bool rewarded) {
    for (auto& [unit, u] : units)
      if (u.state == AdState::Loading && !u.posted && u.due >= 0 && now >= u.due) {
        // The unit stays in Loading until the posted call runs; without this flag a later frame
        // could post the same result again.
        u.posted = true;
        // units refers to one of the member maps, so the captured reference outlives this lambda's
        // own call.
        Post([this, &units, unit = unit, rewarded] { FinishLoad(units, unit, rewarded); });
      }
  };
  runLoads(interstitials_, false);
  runLoads(rewardeds_, true);
  for (auto& [unit, b] : banners_)
    if (b.state == AdState::Loading && !b.posted && b.due >= 0 && now >= b.due) {
      b.posted = true;
      Post([this, unit = unit] {
        // Looked up again by name, since the entry may have gone or changed state before the call
        // runs.
        auto it = banners_.find(unit);
        if (it == banners_.end() || it->second.state != AdState::Loading) return;
        Banner& banner = it->second;
        if (banner.fill) {
          banner.state = AdState::Ready;
          UpdateBannerStrip(unit, banner);
          onBannerLoaded.Invoke(unit);
        } else {
          banner.state = AdState::None;
          onBannerLoadFailed.Invoke(unit, banner.errorCode);
        }
      });
    }

  if (isShowingFullScreen()) {
    if (now >= showEnd_) {
      EndShow();
    } else if (Text* t = countdown_.get()) {
      std::string text = CountdownText(showEnd_ - now);
      // Written only when the shown number changes, about once a second, so the text is not
      // touched on each frame.
      if (t->text != text) t->text = std::move(text);
    }
  }
}

}  // namespace engine
