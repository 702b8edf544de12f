/*
 * Answers the dependency check from one process-wide status and probes nothing. The status is read
 * when the check is requested and travels inside the posted closure, so a later
 * SetDependencyResult affects only later checks. The task itself finishes when the world's
 * dispatcher drains its queue.
 */
#include "engine/sdk/SdkApp.h"

#include <atomic>

#include "engine/sdk/CrashReporter.h"

namespace engine {

namespace {
// A function-local static, so it is initialised on first use whatever the order of other static
// initialisers.
std::atomic<DependencyStatus>& DependencyResult() {
  static std::atomic<DependencyStatus> result{DependencyStatus::Available};
  return result;
}
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::Missing: return "Missing";
    case DependencyStatus::Disabled: return "Disabled";
    case DependencyStatus::UpdateRequired: return "UpdateRequired";
    case DependencyStatus::Other: return "Other";
  }
  return "Other";
}

std::shared_ptr<SdkTask<DependencyStatus>> SdkApp::CheckAndFixDependenciesAsync(World& world) {
  auto task = SdkTask<DependencyStatus>::Make(world);
  DependencyStatus status = DependencyResult();
  SdkDispatcher::Of(world).Post([task, status] { task->Finish(TaskStatus::Completed, status); });
  return task;
}

void SdkApp::SetDependencyResult(DependencyStatus status) { DependencyResult() = status; }
DependencyStatus SdkApp::dependencyResult() { return DependencyResult(); }

SdkApp& SdkApp::DefaultInstance() {
  static SdkApp app;
  // Sits outside the static's initialisation, so it runs on every call.
  CrashReporter::Start();
  return app;
}

}  // namespace engine
