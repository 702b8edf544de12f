#pragma once
// Starts the outside services once their shared dependencies are known to be in place: crash
// reporting, analytics, then remote settings. The three are sibling components on this object.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/sdk/SdkApp.h"
#include "game/services/FirebaseCrashlytics.h"
#include "game/services/FirebasePushEvent.h"
#include "game/services/FirebaseRemote.h"

class FirebaseManager : public engine::Component {
 public:
  engine::Ref<FirebaseCrashlytics> firebaseCrashlytics;
  engine::Ref<FirebasePushEvent> firebasePushEvent;
  engine::Ref<FirebaseRemote> firebaseRemote;
  /// The last answer of the dependency check; "unavailable, other reason" until it answers.
  engine::DependencyStatus dependencyStatus = engine::DependencyStatus::Other;

  void OnCreate() override;
  void OnStart() override;

 private:
  void OnDependencies(engine::DependencyStatus status);
};
