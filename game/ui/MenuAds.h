#pragma once
// The menus' one way to the ads: the banner, an interstitial with its continuation, and a rewarded
// video with its answer. Tests replace the handlers to hold an ad up or to answer a video.
//
// Without the ads manager in the game, the banner calls do nothing, an interstitial is never due
// (its continuation runs at once) and a rewarded video is never watched (answered false).
#include <functional>

class MenuAds {
 public:
  struct Handlers {
    std::function<void(bool)> toggleBanner;
    std::function<void(int, std::function<void()>)> showInterstitial;
    std::function<void(std::function<void(bool)>)> showRewardedAd;
  };

  static void ToggleBannerVisibility(bool visible);
  /// `callback` runs once: at once when no ad is shown, else when it has closed or failed.
  static void ShowInterstitial(int level, std::function<void()> callback);
  /// `callback(watched)` once the video has closed (or could not be shown).
  static void ShowRewardedAd(std::function<void(bool)> callback);

  /// Replaces the handlers (an empty member keeps the default); Reset() restores them all.
  static void SetHandlers(Handlers handlers);
  static void Reset();

 private:
  static Handlers& handlers();
};
