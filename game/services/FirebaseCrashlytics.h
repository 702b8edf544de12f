#pragma once
// Starts crash reporting once the services' dependencies are known to be in place.
#include "engine/core/Component.h"

class FirebaseCrashlytics : public engine::Component {
 public:
  bool firebaseInitialized = false;

  /// Obtains the default application instance, which starts crash reporting. FirebaseManager only.
  void InitializeFirebase();
};
