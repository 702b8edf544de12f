#pragma once
// The menus' one way to the ads manager: the banner, an interstitial with its continuation, and a
// rewarded video with its answer. Tests replace the handlers to hold an ad up or to answer a video.
//
// Without an ads manager in the game, the banner calls do nothing, an interstitial is never due
// (its continuation runs at once) and a rewarded video is never watched.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/ModeGame.h"

class MenuAds {
 public:
  struct Handlers {
    std::function<void(bool)> toggleBanner;
    std::function<void(int, std::function<void()>)> showInterstitial;
    std::function<void(std::function<void(bool)>)> showRewardedAd;
  };

  static void ToggleBannerVisibility(bool visible);
  /// `callback` runs once: at once when no ad is shown, else when it has closed or failed.
  static void ShowInterstitial(int level, ModeGame mode, std::function<void()> callback);
  /// `callback(true)` once a video has been watched, while `caller` still exists.
  static void ShowRewardedAd(engine::Ref<engine::Component> caller, std::function<void(bool)> callback);

  /// Replaces the handlers (an empty member goes to the ads manager); Reset() restores them all.
  static void SetHandlers(Handlers handlers);
  static void Reset();

 private:
  static Handlers& handlers();
};
