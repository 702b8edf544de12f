#pragma once
// The two interstitial thresholds tuned from the remote settings, copied into the preferences
// "Level_Start_Show_Inter" and "Time_Delay_Show_Inter" that the ads manager reads.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/sdk/SdkTask.h"

class FirebaseRemote : public engine::Component {
 public:
  bool isFirebaseInitialized = false;

  /// Hands the defaults (the stored preferences, 1 and 40 when absent) to the service, then
  /// fetches once. FirebaseManager only.
  void InitializeFirebase();
  /// Starts a fetch with no cache age; the task returned completes once FetchComplete has run.
  std::shared_ptr<engine::SdkTask<>> FetchDataAsync();
  void FetchComplete(const engine::SdkTask<>& fetchTask);
  void DebugLog(const std::string& text);

 private:
  void AfterActivation();
};
