/*
 * Each request picks its taker at call time: a handler set through SetHandlers first, then the ads
 * manager, then a fallback for a game without one.
 */
#include "game/ui/MenuAds.h"

#include "engine/io/Log.h"
#include "game/services/AdsManager.h"

MenuAds::Handlers& MenuAds::handlers() {
  // Built on first use, so setting handlers does not depend on static initialisation order.
  static Handlers h;
  return h;
}

void MenuAds::SetHandlers(Handlers h) { handlers() = std::move(h); }
void MenuAds::Reset() { handlers() = {}; }

void MenuAds::ToggleBannerVisibility(bool visible) {
  if (handlers().toggleBanner)
    handlers().toggleBanner(visible);
  else if (AdsManager* ads = AdsManager::instant.get())
    ads->ToggleBannerVisibility(visible);
}

void MenuAds::ShowInterstitial(int level, ModeGame mode, std::function<void()> callback) {
  if (handlers().showInterstitial) {
    // The handler is not told the mode; only the ads manager gets it.
    handlers().showInterstitial(level, std::move(callback));
  } else if (AdsManager* ads = AdsManager::instant.get()) {
    ads->ShowInterstitial(level, mode, std::move(callback));
  } else if (callback) {
    callback();
  }
}

void MenuAds::ShowRewardedAd(engine::Ref<engine::Component> caller, std::function<void(bool)> callback) {
  if (handlers().showRewardedAd) {
    handlers().showRewardedAd(std::move(callback));
  } else if (AdsManager* ads = AdsManager::instant.get()) {
    ads->ShowRewardedAd(std::move(caller), std::move(callback));
  } else {
    // The callback is dropped uncalled, so a caller must not wait for a false answer here.
    engine::Log::Info("MenuAds: no ads manager; no rewarded video");
  }
}
