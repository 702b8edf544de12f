/*
 * Fetches the default application instance first and only then sets firebaseInitialized.
 */
#include "game/services/FirebaseCrashlytics.h"

#include "engine/core/Registry.h"
#include "engine/sdk/SdkApp.h"

STORYBET_REGISTER_COMPONENT(FirebaseCrashlytics, "FirebaseCrashlytics")

void FirebaseCrashlytics::InitializeFirebase() {
  engine::SdkApp::DefaultInstance();
  firebaseInitialized = true;
}
