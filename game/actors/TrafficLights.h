#pragma once
// A traffic light with three lamps; each has a cover, and a lamp shows lit when its cover is off.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

class TrafficLights : public engine::Component {
 public:
  engine::Ref<engine::Object> maskRed;
  engine::Ref<engine::Object> maskYellow;
  engine::Ref<engine::Object> maskGreen;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("maskRed", &TrafficLights::maskRed);
    f.Add("maskYellow", &TrafficLights::maskYellow);
    f.Add("maskGreen", &TrafficLights::maskGreen);
  }

  /// Each uncovers only its own lamp.
  void TurnOnRed();
  void TurnOnYellow();
  void TurnOnGreen();

 private:
  void Show(const engine::Ref<engine::Object>& lit);
};
