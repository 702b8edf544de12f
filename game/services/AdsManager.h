#pragma once
// The game's one gateway to the ad network: interstitials between levels (gated by the level, the
// mode and a spacing delay), rewarded videos for the free gift and the win multiplier, and the
// banner that the main menu shows. Failed loads are retried with an exponential back-off.
//
// Every interstitial request ends in exactly one call of its continuation: at once when no ad is
// shown for it, else when that ad is hidden or fails to display. A request made while one of our
// interstitials is up is answered at once and leaves the shown ad's continuation alone.
//
// A reward runs the callback of the video that was shown, one frame after the network grants it,
// and only while the component that asked for the video still exists.
//
// The ad unit identifiers and the SDK key are deployment settings, read from
// assets/settings/AdsDeployment.json (kept out of version control; without it the desktop
// placeholders below serve, since the stand-in network needs no key). The key is never logged.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiEvent.h"
#include "game/core/ModeGame.h"

/// The ad units and the SDK key of one deployment. Every field is optional in the file.
struct AdsDeployment {
  std::string InterstitialAdUnitId = "desktop-interstitial";
  std::string RewardedAdUnitId = "desktop-rewarded";
  std::string BannerAdUnitId = "desktop-banner";
  /// Empty: none is handed to the network. Never logged.
  std::string sdkKey;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("InterstitialAdUnitId", &AdsDeployment::InterstitialAdUnitId);
    f.Add("RewardedAdUnitId", &AdsDeployment::RewardedAdUnitId);
    f.Add("BannerAdUnitId", &AdsDeployment::BannerAdUnitId);
    f.Add("sdkKey", &AdsDeployment::sdkKey);
  }

  /// Where the deployment's file is looked for among the asset roots.
  static constexpr const char* fileName = "settings/AdsDeployment.json";
  /// Longest SDK key accepted; the network sets the key's form, so only blanks, control
  /// characters and absurd lengths are refused here.
  static constexpr size_t sdkKeyMaxLength = 256;

  /// Reads a deployment file. Unit identifiers must be non-empty strings and the key, when given,
  /// printable characters without blanks, at most sdkKeyMaxLength; on any error the result is the placeholders and `errors`
  /// lists "<file>: <pointer>: <message>" lines, none of which repeats the key.
  static AdsDeployment Load(const std::string& path, std::vector<std::string>& errors);
  /// The file of this run when the assets hold one, else the placeholders; errors are logged.
  static AdsDeployment Find();
};

class AdsManager : public engine::Component {
 public:
  /// The manager callers use: the first one created, empty once it is destroyed.
  static inline engine::Ref<AdsManager> instant;

  /// The deployment's units (AdsDeployment), read at creation.
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string BannerAdUnitId;
  /// Consecutive failed loads of each kind.
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  /// Opens the network's mediation debugger; shown only while the preference "isDebug" is 1.
  engine::Ref<engine::Button> mediationDebuggerButton;
  /// The callback of the rewarded video now up (set when it is shown, taken when it pays).
  std::function<void(bool)> callRewardVideoDone;
  /// The continuation of the interstitial now up (set when it is shown, taken when it ends).
  std::function<void()> callbackShowInter;
  /// False while the spacing delay after a shown interstitial runs.
  bool canShowInterWithTime = true;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("mediationDebuggerButton", &AdsManager::mediationDebuggerButton);
  }

  /// Seconds before the next load after `attempt` consecutive failures: 2^min(6, attempt).
  static float RetryDelay(int attempt);

  /// A second manager destroys its own object; the first survives scene loads and is `instant`.
  /// Reads the deployment settings.
  void OnCreate() override;
  /// The debugger button, then the network's key and initialisation.
  void OnStart() override;
  void OnDestroy() override;

  /// Asks for an interstitial after level `levelCurrent` of mode `modeGame` (the level manager's
  /// mode: callers pass it, so this manager reads no level state). Shown only when the spacing
  /// delay is over, the level test passes (`levelCurrent` <= 0, or above the preference
  /// "Level_Start_Show_Inter", or a mode other than MainGame) and the network has one ready.
  /// `callbackShowInter` runs once: at once, or when the ad is hidden or fails to display.
  void ShowInterstitial(int levelCurrent, ModeGame modeGame, std::function<void()> callbackShowInter);
  /// Shows a rewarded video when one is ready, else the "Ad not ready" notice. `callBackWatched`
  /// runs with true one frame after the reward is granted, only while `caller` still exists;
  /// nothing runs it with false (a video closed early or failed leaves it unrun).
  void ShowRewardedAd(engine::Ref<engine::Component> caller, std::function<void(bool)> callBackWatched);
  /// Shows or hides the banner (nothing before the network has set it up).
  void ToggleBannerVisibility(bool isShowBanner);
  void LoadInterstitial();
  void LoadRewardedAd();

 private:
  engine::AdNetwork& network() const;
  template <class... Args>
  void Listen(engine::UiEvent<Args...>& event, void (AdsManager::*handler)(Args...));

  void OnSdkInitialized();
  void OnInterstitialLoaded(std::string unit);
  void OnInterstitialLoadFailed(std::string unit, int errorCode);
  void OnInterstitialDisplayFailed(std::string unit, int errorCode);
  void OnInterstitialHidden(std::string unit);
  void OnRewardedLoaded(std::string unit);
  void OnRewardedLoadFailed(std::string unit, int errorCode);
  void OnRewardedDisplayFailed(std::string unit, int errorCode);
  void OnRewardedDisplayed(std::string unit);
  void OnRewardedClicked(std::string unit);
  void OnRewardedHidden(std::string unit);
  void OnRewardReceived(std::string unit, engine::AdReward reward);
  void OnBannerLoaded(std::string unit);
  void OnBannerLoadFailed(std::string unit, int errorCode);
  void OnBannerClicked(std::string unit);

  /// Ends the interstitial now up: its continuation runs once.
  void EndInterstitial();
  engine::Routine DelayShowInter();
  /// One more consecutive failure; `load` runs again after its back-off delay.
  void RetryAfterFailure(int& retryAttempt, void (AdsManager::*load)());
  engine::Routine RetryLoad(int attempt, void (AdsManager::*load)());
  engine::Routine GrantReward(std::function<void(bool)> callback, engine::Ref<engine::Component> caller);
  void LogEvent(const char* name);

  std::string sdkKey_;
  /// An interstitial of ours is up (shown, not yet hidden or failed to display).
  bool interShowing_ = false;
  /// Who asked for the rewarded video now up.
  engine::Ref<engine::Component> rewardCaller_;
};
