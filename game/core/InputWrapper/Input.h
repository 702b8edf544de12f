#pragma once
// The game's input queries: the engine's, with the mouse standing in for one finger on a device
// without touch input.
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputTypes.h"

namespace InputWrapper {

class Input {
 public:
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  static bool GetButtonUp(const std::string& name);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool touchSupported();
  static int touchCount();
  /// Without touch input: the stand-in touch whatever the index.
  static engine::Touch GetTouch(int index);
  static std::vector<engine::Touch> touches();
  static std::optional<engine::Touch> fakeTouch();
};

}  // namespace InputWrapper
