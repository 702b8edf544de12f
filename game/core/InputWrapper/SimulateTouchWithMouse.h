#pragma once
// On a device without touch input the mouse stands in for one finger.
#include <optional>

#include "engine/core/Math.h"
#include "engine/input/InputTypes.h"

namespace engine {
class World;
}

namespace InputWrapper {

class SimulateTouchWithMouse {
 public:
  /// The one instance, made on first use.
  static SimulateTouchWithMouse& Instance();

  /// Updates the stand-in touch (at most once per frame) and returns it; empty without a phase.
  std::optional<engine::Touch> FakeTouch();

  float lastUpdateTime = -1;  ///< game clock at the last update (kept for diagnostics)
  engine::Vec3 prevMousePos{};
  std::optional<engine::Touch> fakeTouch;

 private:
  void Update();
  // The update is guarded by the frame, not by the game clock: at time scale 0 the clock stands
  // still, which would freeze a click in its began phase.
  long long lastUpdateFrame_ = -1;
  const engine::World* lastWorld_ = nullptr;
};

}  // namespace InputWrapper
