/*
 * Passes named events to the analytics service when the settings record allows them, and switches
 * collection on when told to. LogEvent does not look at firebaseInitialized, so the two calls are
 * independent.
 */
#include "game/services/FirebasePushEvent.h"

#include <chrono>

#include "engine/core/Registry.h"
#include "engine/io/Log.h"
#include "engine/sdk/Analytics.h"

STORYBET_REGISTER_COMPONENT(FirebasePushEvent, "FirebasePushEvent")

engine::Ref<FirebasePushEvent> FirebasePushEvent::intance;

void FirebasePushEvent::OnCreate() {
  intance = engine::Ref<FirebasePushEvent>(this);
  // A record assigned before creation is kept.
  if (!informationProject) informationProject = &InformationProject::Shared();
}

void FirebasePushEvent::LogEvent(const std::string& valueLog) {
  // The fallback covers a call made before OnCreate has filled the pointer.
  const InformationProject& info = informationProject ? *informationProject : InformationProject::Shared();
  if (!info.pushFirebase) return;
  engine::Analytics::LogEvent(valueLog);
}

void FirebasePushEvent::InitializeFirebase() {
  DebugLog("Enabling data collection.");
  engine::Analytics::SetAnalyticsCollectionEnabled(true);
  engine::Analytics::SetSessionTimeoutDuration(std::chrono::minutes(30));
  firebaseInitialized = true;
}

void FirebasePushEvent::DebugLog(const std::string& text) { engine::Log::Info(text); }
