/*
 * Maps each task status to a string literal; a value outside the enum gives "Unknown".
 */
#include "engine/sdk/SdkTask.h"

namespace engine {

const char* TaskStatusName(TaskStatus status) {
  switch (status) {
    case TaskStatus::Running: return "Running";
    case TaskStatus::Completed: return "Completed";
    case TaskStatus::Faulted: return "Faulted";
    case TaskStatus::Canceled: return "Canceled";
  }
  return "Unknown";
}

}  // namespace engine
