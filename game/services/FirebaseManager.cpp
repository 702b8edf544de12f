/*
 * Starts the service components in order once the dependency check reports Available. OnCreate
 * collects them from its own object, OnStart launches the check, and OnDependencies receives the
 * result on the main thread. Any other status is logged and starts none of them.
 */
#include "game/services/FirebaseManager.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

STORYBET_REGISTER_COMPONENT(FirebaseManager, "FirebaseManager")

void FirebaseManager::OnCreate() {
  firebaseCrashlytics = engine::Ref<FirebaseCrashlytics>(object()->GetComponent<FirebaseCrashlytics>());
  firebasePushEvent = engine::Ref<FirebasePushEvent>(object()->GetComponent<FirebasePushEvent>());
  firebaseRemote = engine::Ref<FirebaseRemote>(object()->GetComponent<FirebaseRemote>());
}

void FirebaseManager::OnStart() {
  // The check may finish after this manager is destroyed; the captured handle is then empty and
  // the result is dropped.
  engine::Ref<FirebaseManager> self(this);
  engine::SdkApp::CheckAndFixDependenciesAsync(*world())->ContinueWithOnMainThread(
      [self](const engine::SdkTask<engine::DependencyStatus>& task) {
        if (self) self->OnDependencies(task.result());
      });
}

void FirebaseManager::OnDependencies(engine::DependencyStatus status) {
  dependencyStatus = status;
  if (status != engine::DependencyStatus::Available) {
    engine::Log::Error(std::string("Could not resolve all service dependencies: ") + engine::DependencyStatusName(status));
    return;
  }
  // Each component is tested on its own, so a missing one costs a warning and the others still
  // start.
  if (firebaseCrashlytics) firebaseCrashlytics->InitializeFirebase();
  else engine::Log::Warning("FirebaseManager: no FirebaseCrashlytics on the services object");
  if (firebasePushEvent) firebasePushEvent->InitializeFirebase();
  else engine::Log::Warning("FirebaseManager: no FirebasePushEvent on the services object");
  if (firebaseRemote) firebaseRemote->InitializeFirebase();
  else engine::Log::Warning("FirebaseManager: no FirebaseRemote on the services object");
}
