#include "game/ui/MenuAds.h"

#include "engine/io/Log.h"

MenuAds::Handlers& MenuAds::handlers() {
  static Handlers h;
  return h;
}

void MenuAds::SetHandlers(Handlers h) { handlers() = std::move(h); }
void MenuAds::Reset() { handlers() = {}; }

void MenuAds::ToggleBannerVisibility(bool visible) {
  if (handlers().toggleBanner) handlers().toggleBanner(visible);
}

void MenuAds::ShowInterstitial(int level, std::function<void()> callback) {
  if (handlers().showInterstitial) {
    handlers().showInterstitial(level, std::move(callback));
    return;
  }
  if (callback) callback();
}

void MenuAds::ShowRewardedAd(std::function<void(bool)> callback) {
  if (handlers().showRewardedAd) {
    handlers().showRewardedAd(std::move(callback));
    return;
  }
  engine::Log::Info("MenuAds: no rewarded video available");
  if (callback) callback(false);
}
