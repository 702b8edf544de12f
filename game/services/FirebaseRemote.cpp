/*
 * Brings two integer settings from the remote service into the preferences. The work is an
 * asynchronous chain: the defaults are set, a fetch runs, FetchComplete reads the fetch status,
 * and a successful fetch is activated and then copied by AfterActivation. Each continuation runs
 * on the main thread and tests its Ref to the component first, because the component may be
 * destroyed while the service is still working. When a fetch fails, the preferences keep their
 * earlier values.
 */
#include "game/services/FirebaseRemote.h"

#include <chrono>
#include <cstdint>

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
// The service holds 64-bit values; the preference keeps the low 32 bits.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
}  // namespace

void FirebaseRemote::InitializeFirebase() {
  // Values copied by an earlier run become this run's defaults, so the last fetched numbers
  // survive a restart without a connection.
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
    self->isFirebaseInitialized = true;
    self->FetchDataAsync();
  });
}

std::shared_ptr<engine::SdkTask<>> FirebaseRemote::FetchDataAsync() {
  DebugLog("Fetching data...");
  auto handled = engine::SdkTask<>::Make(*world());
  engine::Ref<FirebaseRemote> self(this);
  RemoteSettings::FetchAsync(*world(), std::chrono::seconds(0))
      ->ContinueWithOnMainThread([self, handled](const engine::SdkTask<>& fetchTask) {
        if (self) self->FetchComplete(fetchTask);
        // Finishes once FetchComplete returns, not once the activation it starts is done, so a
        // caller continuing on this task may still read the old preferences. Completed is reported
        // for a failed fetch too; Canceled means the component is gone.
        handled->Finish(self ? engine::TaskStatus::Completed : engine::TaskStatus::Canceled);
      });
  return handled;
}

void FirebaseRemote::FetchComplete(const engine::SdkTask<>& fetchTask) {
  if (fetchTask.IsCanceled()) DebugLog("Fetch canceled.");
  else if (fetchTask.IsFaulted()) DebugLog("Fetch encountered an error.");
  else if (fetchTask.IsCompleted()) DebugLog("Fetch completed successfully!");

  // The task's own state is only logged above; the service's record of the last fetch decides what
  // happens next.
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
  // Only the low 32 bits survive: a remote 4294967297 (2^32 + 1) is stored as 1, and 2147483648 as
  // -2147483648.
  int32_t levelStart = Low32(RemoteSettings::GetValue(DataGame::level_Start_Show_Inter_FBRemote));
  int32_t timeDelay = Low32(RemoteSettings::GetValue(DataGame::time_Delay_Show_Inter_FBRemote));
  Preferences::SetInt(DataGame::level_Start_Show_Inter_FBRemote, levelStart);
  Preferences::SetInt(DataGame::time_Delay_Show_Inter_FBRemote, timeDelay);
  Preferences::Save();
  DebugLog("Level_Start_Show_Inter: " + std::to_string(levelStart));
  DebugLog("Time_Delay_Show_Inter: " + std::to_string(timeDelay));
}

void FirebaseRemote::DebugLog(const std::string& text) { engine::Log::Info(text); }
