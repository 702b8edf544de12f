#pragma once
// The game's analytics entry point: every caller logs its named events through `intance`.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/InformationProject.h"

class FirebasePushEvent : public engine::Component {
 public:
  /// The component registered at its creation; empty before that and once it is destroyed.
  static engine::Ref<FirebasePushEvent> intance;

  /// The settings record of this run (InformationProject::Shared() unless a test sets another);
  /// its `pushFirebase` switches every event on or off.
  const InformationProject* informationProject = nullptr;
  bool firebaseInitialized = false;

  void OnCreate() override;

  /// Hands the event `valueLog` (no parameters) to the analytics service when events are on.
  /// Works before the service is started: the service keeps early events until collection starts.
  void LogEvent(const std::string& valueLog);
  /// Switches collection on with a 30-minute session time-out. FirebaseManager only.
  void InitializeFirebase();
  void DebugLog(const std::string& text);
};
