#pragma once
// The services' shared entry: the dependency check that must pass before any service starts, and
// the default application instance, whose creation starts crash reporting.
//
// Nothing here is a real dependency: the check answers with a configurable result (available by
// default) at the next frame begin, through the world's SdkQueue.
#include <memory>
#include <string>

#include "engine/sdk/SdkTask.h"

namespace engine {

enum class DependencyStatus { Available, Missing, Disabled, UpdateRequired, Other };
/// "Available", "Missing", "Disabled", "UpdateRequired" or "Other".
const char* DependencyStatusName(DependencyStatus status);

class SdkApp {
 public:
  /// Checks (and, where it could, fixes) the services' dependencies; the task completes with the
  /// status at the next frame begin of `world`.
  static std::shared_ptr<SdkTask<DependencyStatus>> CheckAndFixDependenciesAsync(World& world);
  /// What the check answers from now on (tests, and runs that simulate a broken install).
  static void SetDependencyResult(DependencyStatus status);
  static DependencyStatus dependencyResult();

  /// The default application instance; obtaining it starts crash reporting (once per data folder).
  static SdkApp& DefaultInstance();
  const std::string& name() const { return name_; }

 private:
  SdkApp() = default;
  std::string name_ = "[DEFAULT]";
};

}  // namespace engine
