/*
 * Brings two remotely set thresholds, the level after which interstitials start and the delay
 * between them, into the local preferences. InitializeFirebase registers defaults, and their
 * completion starts FetchDataAsync; FetchComplete then activates a successful fetch, and
 * AfterActivation copies the values over. The steps are chained through main-thread continuations,
 * each of which checks that the component still exists. A failed or pending fetch leaves the
 * preferences as they were.
 */
#include "game/services/FirebaseRemote.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Preferences.h"
#include "engine/sdk/LocalTime.h"
#include "engine/sdk/RemoteSettings.h"
#include "game/core/DataGame.h"

STORYBET_REGISTER_COMPONENT(FirebaseRemote, "FirebaseRemote")

using engine::Preferences;
using engine::RemoteSettings;

namespace {
// The service holds 64-bit values; a threshold is a count of levels or seconds that a preference
// (an int) holds. Any other value is refused and the stored one kept: cut to 32 bits,
// 4294967295 seconds would become -1.
void CopyThreshold(const char* key) {
  // Zero and 2147483647 are both accepted; 2147483648 or any negative number goes to the error
  // line and writes nothing.
  const int64_t value = RemoteSettings::GetValue(key);
  if (value >= 0 && value <= std::numeric_limits<int32_t>::max()) {
    Preferences::SetInt(key, static_cast<int>(value));
    return;
  }
  engine::Log::Error("RemoteSettings: the value " + std::to_string(value) + " of '" + key +
                     "' is out of range 0.." + std::to_string(std::numeric_limits<int32_t>::max()) + "; " +
                     std::to_string(Preferences::GetInt(key, 0)) + " stays");
}
}  // namespace

void FirebaseRemote::InitializeFirebase() {
  // The defaults are the values already stored, with the built-in constants used only when nothing
  // is stored. If an earlier run saved 7, then 7 is registered, so falling back on the default
  // copies 7 back instead of resetting it.
  RemoteSettings::Values defaults{
      {DataGame::level_Start_Show_Inter_FBRemote,
       Preferences::GetInt(DataGame::level_Start_Show_Inter_FBRemote, DataGame::level_Start_Show_Inter_Default)},
      {DataGame::time_Delay_Show_Inter_FBRemote,
       Preferences::GetInt(DataGame::time_Delay_Show_Inter_FBRemote, DataGame::time_Delay_Show_Inter_Default)},
  };
  engine::Ref<FirebaseRemote> self(this);
  RemoteSettings::SetDefaultsAsync(*world(), std::move(defaults))->ContinueWithOnMainThread([self](const engine::SdkTask<>&) {
    if (!self) return;
    self->DebugLog("Remote settings configured and ready!");
    // Set once the defaults are in place, before any fetched value has arrived.
    self->isFirebaseInitialized = true;
    self->FetchDataAsync();
  });
}

std::shared_ptr<engine::SdkTask<>> FirebaseRemote::FetchDataAsync() {
  DebugLog("Fetching data...");
  // A separate task is returned so that it finishes only after FetchComplete has run. It does not
  // wait for the activation started there, so the preferences may still hold the old values at
  // that point. It ends as Completed even when the fetch failed, and as Canceled only when this
  // component is gone.
  auto handled = engine::SdkTask<>::Make(*world());
  engine::Ref<FirebaseRemote> self(this);
  RemoteSettings::FetchAsync(*world(), std::chrono::seconds(0))
      ->ContinueWithOnMainThread([self, handled](const engine::SdkTask<>& fetchTask) {
        if (self) self->FetchComplete(fetchTask);
        handled->Finish(self ? engine::TaskStatus::Completed : engine::TaskStatus::Canceled);
      });
  return handled;
}

void FirebaseRemote::FetchComplete(const engine::SdkTask<>& fetchTask) {
  if (fetchTask.IsCanceled()) DebugLog("Fetch canceled.");
  else if (fetchTask.IsFaulted()) DebugLog("Fetch encountered an error.");
  else if (fetchTask.IsCompleted()) DebugLog("Fetch completed successfully!");

  // The task's outcome is only logged; the service's own fetch status decides whether anything is
  // activated.
  engine::FetchInfo info = RemoteSettings::Info();
  switch (info.lastFetchStatus) {
    case engine::FetchStatus::Success: {
      engine::Ref<FirebaseRemote> self(this);
      // The values are copied whatever the activation reports (nothing new is still a result).
      RemoteSettings::ActivateAsync(*world())->ContinueWithOnMainThread([self](const engine::SdkTask<bool>&) {
        if (self) self->AfterActivation();
      });
      break;
    }
    case engine::FetchStatus::Failure:
      switch (info.lastFetchFailureReason) {
        case engine::FetchFailureReason::Throttled:
          DebugLog("Fetch throttled until " + engine::FormatLocalTime(info.throttledEndTime));
          break;
        case engine::FetchFailureReason::Error: DebugLog("Fetch failed for unknown reason"); break;
        default: break;
      }
      break;
    case engine::FetchStatus::Pending: DebugLog("Latest Fetch call still pending."); break;
    default: break;
  }
}

void FirebaseRemote::AfterActivation() {
  DebugLog("Remote data loaded and ready (last fetch time " + engine::FormatLocalTime(RemoteSettings::Info().fetchTime) + ").");
  CopyThreshold(DataGame::level_Start_Show_Inter_FBRemote);
  CopyThreshold(DataGame::time_Delay_Show_Inter_FBRemote);
  Preferences::Save();
  // Read back from the preferences, so after a refused value the log shows the number still in
  // force, or 0 when none is stored.
  DebugLog("Level_Start_Show_Inter: " + std::to_string(Preferences::GetInt(DataGame::level_Start_Show_Inter_FBRemote, 0)));
  DebugLog("Time_Delay_Show_Inter: " + std::to_string(Preferences::GetInt(DataGame::time_Delay_Show_Inter_FBRemote, 0)));
}

void FirebaseRemote::DebugLog(const std::string& text) { engine::Log::Info(text); }
