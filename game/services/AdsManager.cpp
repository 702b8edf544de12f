/*
 * Carries ads from settings to reward. OnCreate reads the units and key, OnStart starts the
 * network, and OnSdkInitialized hooks up the other events and requests the first ads. From then on
 * the network's events drive the cycle: a hidden ad or a failed display loads the next one, and a
 * failed load goes through RetryAfterFailure. Between a show call and its closing event,
 * callbackShowInter with interShowing_, and callRewardVideoDone with rewardCaller_, hold what the
 * requester is owed.
 */
#include "game/services/AdsManager.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"
#include "game/services/FirebasePushEvent.h"
#include "game/ui/PopupNotification.h"

STORYBET_REGISTER_COMPONENT(AdsManager, "AdsManager")

using engine::Log;
using engine::Preferences;

namespace {

// Caps the back-off at 2^6 = 64 seconds.
constexpr int kMaxBackOffExponent = 6;

// Accepts codes 33 to 126. Bytes beyond ASCII fail one of the two tests whether char is signed or
// not.
bool IsKeyCharacter(char c) { return c > ' ' && c < 127; }

}  // namespace

// ---------------------------------------------------------------- deployment settings

AdsDeployment AdsDeployment::Load(const std::string& path, std::vector<std::string>& errors) {
  // The caller's list may already hold lines, so success is judged by whether this call added
  // more.
  const size_t errorsBefore = errors.size();
  std::ifstream in(path);
  if (!in) {
    errors.push_back(path + ": /: cannot open the file");
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  // Parse errors stay generic: a message quoting the text could quote the key.
  const engine::Json json = engine::Json::parse(text.str(), nullptr, false);
  engine::ReadContext ctx(path, &errors);
  // With exceptions switched off in the parse call, bad text arrives here as a discarded value.
  if (json.is_discarded()) {
    ctx.Error("malformed JSON");
    return {};
  }
  AdsDeployment settings;
  if (!engine::FieldTraits<AdsDeployment>::Read(json, settings, ctx)) return {};
  const std::pair<const char*, const std::string*> units[] = {{"InterstitialAdUnitId", &settings.InterstitialAdUnitId},
                                                              {"RewardedAdUnitId", &settings.RewardedAdUnitId},
                                                              {"BannerAdUnitId", &settings.BannerAdUnitId}};
  // A unit left out of the file still has its placeholder and passes; only an explicitly empty
  // string is refused.
  for (auto [name, value] : units)
    if (value->empty()) {
      engine::ReadContext::Scope s(ctx, name);
      ctx.Error("an ad unit identifier must not be empty");
    }
  // An empty key means none; the network owns the key's form, so only what could break a line
  // or a request is refused.
  const std::string& key = settings.sdkKey;
  // A key of 256 characters passes, one of 257 is refused.
  if (!key.empty() && (key.size() > sdkKeyMaxLength || !std::all_of(key.begin(), key.end(), IsKeyCharacter))) {
    engine::ReadContext::Scope s(ctx, "sdkKey");
    // Reports the length only, which keeps the key itself out of the log that Find writes.
    ctx.Error("expected at most " + std::to_string(sdkKeyMaxLength) + " printable characters without blanks (" +
              std::to_string(key.size()) + " characters found)");
  }
  // All or nothing: one bad unit also discards the valid ones, so placeholders and deployed units
  // are not mixed after an error.
  return errors.size() == errorsBefore ? settings : AdsDeployment{};
}

AdsDeployment AdsDeployment::Find() {
  auto file = engine::Paths::FindAsset(fileName);
  if (!file) return {};  // a desktop build needs no deployment: the stand-in takes any unit
  std::vector<std::string> errors;
  AdsDeployment settings = Load(file->string(), errors);
  if (!errors.empty()) {
    for (auto& e : errors) Log::Error(e);
    Log::Error("The ad deployment settings could not be read; the placeholder ad units are used.");
  }
  return settings;
}

// ---------------------------------------------------------------- creation and start

float AdsManager::RetryDelay(int attempt) {
  // Attempt 1 gives 2 seconds, 3 gives 8, and 6 or more give 64. The clamp also keeps the shift
  // count valid for negative or very large attempts.
  return float(1 << std::clamp(attempt, 0, kMaxBackOffExponent));
}

engine::AdNetwork& AdsManager::network() const { return engine::AdNetwork::Of(*world()); }

// Ties the event's argument types to the handler's, so a handler with the wrong signature does not
// compile.
template <class... Args>
void AdsManager::Listen(engine::UiEvent<Args...>& event, void (AdsManager::*handler)(Args...)) {
  // Owned by this manager: the network drops the listener once the manager is gone.
  event.AddListener(*this, [this, handler](Args... args) { (this->*handler)(std::move(args)...); });
}

void AdsManager::OnCreate() {
  if (instant && instant.get() != this) {
    // The first manager serves the whole run; a later one (a reloaded scene's) goes at once.
    world()->Destroy(object());
    return;
  }
  world()->DontDestroyOnLoad(object());
  instant = engine::Ref<AdsManager>(this);

  AdsDeployment deployment = AdsDeployment::Find();
  InterstitialAdUnitId = std::move(deployment.InterstitialAdUnitId);
  RewardedAdUnitId = std::move(deployment.RewardedAdUnitId);
  BannerAdUnitId = std::move(deployment.BannerAdUnitId);
  sdkKey_ = std::move(deployment.sdkKey);
}

void AdsManager::OnStart() {
  if (engine::Button* button = mediationDebuggerButton.get()) {
    // Read once at start; a later change of the preference does not alter the button until a
    // manager starts again.
    const bool debug = Preferences::GetInt(DataGame::isDebug, 0) == 1;
    button->object()->SetActive(debug);
    if (debug)
      button->onClick.AddListener(*this, [this] {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f);
        network().ShowMediationDebugger();
      });
  }
  engine::AdNetwork& ads = network();
  // Subscribed before Initialize, so an answer given during that call is still heard. The key
  // likewise has to be handed over first.
  Listen(ads.onInitialized, &AdsManager::OnSdkInitialized);
  if (!sdkKey_.empty()) ads.SetSdkKey(sdkKey_);
  ads.Initialize();
}

void AdsManager::OnDestroy() {
  // A refused second manager also passes through here when its object goes; the test keeps the
  // first one's handle in place.
  if (instant.get() == this) instant.reset();
}

// For each kind of ad the listeners are attached before the first load, so that load's result
// cannot slip by unheard.
void AdsManager::OnSdkInitialized() {
  Log::Info("Ads SDK initialized");
  engine::AdNetwork& ads = network();

  Listen(ads.onInterstitialLoaded, &AdsManager::OnInterstitialLoaded);
  Listen(ads.onInterstitialLoadFailed, &AdsManager::OnInterstitialLoadFailed);
  Listen(ads.onInterstitialDisplayFailed, &AdsManager::OnInterstitialDisplayFailed);
  Listen(ads.onInterstitialHidden, &AdsManager::OnInterstitialHidden);
  LoadInterstitial();

  Listen(ads.onBannerLoaded, &AdsManager::OnBannerLoaded);
  Listen(ads.onBannerLoadFailed, &AdsManager::OnBannerLoadFailed);
  Listen(ads.onBannerClicked, &AdsManager::OnBannerClicked);
  // Bottom centre on black; the stand-in keeps a new banner hidden until it is shown.
  ads.CreateBanner(BannerAdUnitId, engine::Vec2{0.5f, 0.0f}, engine::Color{0, 0, 0, 1});

  Listen(ads.onRewardedLoaded, &AdsManager::OnRewardedLoaded);
  Listen(ads.onRewardedLoadFailed, &AdsManager::OnRewardedLoadFailed);
  Listen(ads.onRewardedDisplayFailed, &AdsManager::OnRewardedDisplayFailed);
  Listen(ads.onRewardedDisplayed, &AdsManager::OnRewardedDisplayed);
  Listen(ads.onRewardedClicked, &AdsManager::OnRewardedClicked);
  Listen(ads.onRewardedHidden, &AdsManager::OnRewardedHidden);
  Listen(ads.onRewardReceived, &AdsManager::OnRewardReceived);
  LoadRewardedAd();
}

void AdsManager::LoadInterstitial() { network().LoadInterstitial(InterstitialAdUnitId); }

void AdsManager::LoadRewardedAd() { network().LoadRewarded(RewardedAdUnitId); }

// Without the analytics component the event is silently skipped; showing ads does not depend on
// it.
void AdsManager::LogEvent(const char* name) {
  if (FirebasePushEvent* events = FirebasePushEvent::intance.get()) events->LogEvent(name);
}

// Takes the failing kind's own counter by reference and raises it first, so the first failure
// waits 2 seconds. The routine gets a copy, so a reset during the wait leaves its delay unchanged.
void AdsManager::RetryAfterFailure(int& retryAttempt, void (AdsManager::*load)()) {
  retryAttempt += 1;
  StartRoutine(RetryLoad(retryAttempt, load));
}

engine::Routine AdsManager::RetryLoad(int attempt, void (AdsManager::*load)()) {
  co_await engine::WaitForSeconds(RetryDelay(attempt));
  (this->*load)();
}

// ---------------------------------------------------------------- interstitials

void AdsManager::ShowInterstitial(int levelCurrent, ModeGame modeGame, std::function<void()> callback) {
  const int32_t levelStart =
      Preferences::GetInt(DataGame::level_Start_Show_Inter_FBRemote, DataGame::level_Start_Show_Inter_Default);
  // With a start level of 3, MainGame level 3 is refused and level 4 passes; level 0 and the other
  // modes skip the comparison.
  const bool levelPasses = levelCurrent <= 0 || levelStart < levelCurrent || modeGame != ModeGame::MainGame;
  // One of ours already up keeps its own continuation; this request is answered at once.
  if (!interShowing_ && canShowInterWithTime && levelPasses && network().IsInterstitialReady(InterstitialAdUnitId)) {
    // Continuation and flag are set before the network call, because a hidden or failed event
    // raised inside it must find them in EndInterstitial.
    callbackShowInter = std::move(callback);
    interShowing_ = true;
    network().ShowInterstitial(InterstitialAdUnitId);
    LogEvent(DataGame::fbINTERSTITIAL_AD);
    // The spacing counts from the show request, not from the ad's end, so an ad that fails to
    // display uses it up too.
    StartRoutine(DelayShowInter());
    return;
  }
  if (callback) callback();
}

engine::Routine AdsManager::DelayShowInter() {
  canShowInterWithTime = false;
  // Read anew for each shown ad, so a changed preference applies from the next one.
  const int32_t seconds =
      Preferences::GetInt(DataGame::time_Delay_Show_Inter_FBRemote, DataGame::time_Delay_Show_Inter_Default);
  co_await engine::WaitForSeconds(seconds);
  canShowInterWithTime = true;
}

void AdsManager::EndInterstitial() {
  if (!interShowing_) return;  // not one we showed: nobody waits for it
  // Cleared before the continuation runs; otherwise a request made from inside it would be turned
  // down as if an ad were still up.
  interShowing_ = false;
  // Taken out first: the continuation may ask for the next interstitial.
  std::function<void()> continuation = std::exchange(callbackShowInter, nullptr);
  if (continuation) continuation();
}

void AdsManager::OnInterstitialLoaded(std::string) {
  Log::Info("Interstitial loaded");
  // After a success the next failure starts again at the 2-second delay.
  interstitialRetryAttempt = 0;
}

void AdsManager::OnInterstitialLoadFailed(std::string, int errorCode) {
  Log::Info("Interstitial failed to load with error code: " + std::to_string(errorCode));
  RetryAfterFailure(interstitialRetryAttempt, &AdsManager::LoadInterstitial);
}

void AdsManager::OnInterstitialDisplayFailed(std::string, int errorCode) {
  Log::Info("Interstitial failed to display with error code: " + std::to_string(errorCode));
  // A failed display still releases the waiting caller, so the game goes on without the ad.
  EndInterstitial();
  LoadInterstitial();
}

void AdsManager::OnInterstitialHidden(std::string) {
  Log::Info("Interstitial dismissed");
  EndInterstitial();
  LoadInterstitial();
}

// ---------------------------------------------------------------- rewarded videos

void AdsManager::ShowRewardedAd(engine::Ref<engine::Component> caller, std::function<void(bool)> callBackWatched) {
  if (network().IsRewardedReady(RewardedAdUnitId)) {
    // The video is shown even so; GrantReward later finds the empty caller and drops the callback.
    if (!caller) Log::Warning("AdsManager: a rewarded video was asked for without its caller; its reward is skipped");
    // Stored before the video is shown, replacing what an earlier video without a reward may have
    // left.
    callRewardVideoDone = std::move(callBackWatched);
    rewardCaller_ = std::move(caller);
    network().ShowRewarded(RewardedAdUnitId);
    LogEvent(DataGame::fbVIDEO_REWARDED_SHOW);
    return;
  }
  if (PopupNotification* popup = PopupNotification::Instance.get()) {
    popup->Show();
    popup->SetValuePopup(NotificationType::Notification, PopupNotification::titleNotification,
                         PopupNotification::textAdNotReady, 0, nullptr);
  } else {
    Log::Warning("AdsManager: no notification popup in the scene to say that no ad is ready");
  }
  // Logged for each request that finds no video ready, with or without a popup in the scene.
  LogEvent(DataGame::fbVIDEO_REWARDED_ERROR);
}

// Both parameters are taken by value because the routine outlives the call that starts it. The
// caller is tested after the wait, so one destroyed during that frame gets no callback.
engine::Routine AdsManager::GrantReward(std::function<void(bool)> callback, engine::Ref<engine::Component> caller) {
  // An ordinary frame after the network's event, for the caller's reward code.
  co_await engine::NextFrame();
  if (callback && caller) callback(true);
}

void AdsManager::OnRewardedLoaded(std::string) {
  Log::Info("Rewarded ad loaded");
  rewardedRetryAttempt = 0;
}

void AdsManager::OnRewardedLoadFailed(std::string, int errorCode) {
  Log::Info("Rewarded ad failed to load with error code: " + std::to_string(errorCode));
  RetryAfterFailure(rewardedRetryAttempt, &AdsManager::LoadRewardedAd);
}

void AdsManager::OnRewardedDisplayFailed(std::string, int errorCode) {
  Log::Info("Rewarded ad failed to display with error code: " + std::to_string(errorCode));
  LoadRewardedAd();
}

void AdsManager::OnRewardedDisplayed(std::string) { Log::Info("Rewarded ad displayed"); }

void AdsManager::OnRewardedClicked(std::string) { Log::Info("Rewarded ad clicked"); }

// Leaves the stored callback alone: a reward reported after the video closes can still find it,
// until another video is shown.
void AdsManager::OnRewardedHidden(std::string) {
  Log::Info("Rewarded ad dismissed");
  LoadRewardedAd();
}

void AdsManager::OnRewardReceived(std::string, engine::AdReward) {
  Log::Info("Rewarded ad received reward");
  // Taken now: one reward pays the video it came with, once.
  StartRoutine(GrantReward(std::exchange(callRewardVideoDone, nullptr), std::exchange(rewardCaller_, nullptr)));
}

// ---------------------------------------------------------------- banner

void AdsManager::ToggleBannerVisibility(bool isShowBanner) {
  if (isShowBanner) network().ShowBanner(BannerAdUnitId);
  else network().HideBanner(BannerAdUnitId);
}

void AdsManager::OnBannerLoaded(std::string) { Log::Info("Banner ad loaded"); }

// Only logs; the back-off counters belong to the interstitial and rewarded loads.
void AdsManager::OnBannerLoadFailed(std::string, int errorCode) {
  Log::Info("Banner ad failed to load with error code: " + std::to_string(errorCode));
}

void AdsManager::OnBannerClicked(std::string) { Log::Info("Banner ad clicked"); }
