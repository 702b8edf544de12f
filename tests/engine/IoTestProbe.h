#pragma once
// A component for the scene file and loader tests: a few fields of each kind, and a log of its
// hooks that also notes what the component could see when OnCreate ran.
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace iotest {

/// Hook lines "<label>.<hook>" while a test points it at its own vector.
inline std::vector<std::string>* hookLog = nullptr;

class IoTestProbe : public engine::Component {
 public:
  std::string label = "probe";
  int value = 0;
  float speed = 1.0f;
  engine::Vec2 offset{};
  std::vector<int> steps;
  engine::Ref<engine::Object> link;
  engine::Ref<IoTestProbe> peer;
  /// Names OnCreate saw: its link target, and whether an object named "Last" existed yet.
  std::string seenAtCreate;
  long long createFrame = -1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("label", &IoTestProbe::label);
    f.Add("value", &IoTestProbe::value);
    f.Add("speed", &IoTestProbe::speed);
    f.Add("offset", &IoTestProbe::offset);
    f.Add("steps", &IoTestProbe::steps);
    f.Add("link", &IoTestProbe::link);
    f.Add("peer", &IoTestProbe::peer);
  }
  void OnCreate() override {
    seenAtCreate = std::string("link=") + (link ? link->name() : "none") +
                   " last=" + (world()->FindObjectByName("Last") ? "yes" : "no");
    createFrame = world()->time().frameCount;
    Hook("create");
  }
  void OnEnable() override { Hook("enable"); }
  void OnStart() override { Hook("start"); }
  void OnDestroy() override { Hook("destroy"); }

 private:
  void Hook(const char* name) {
    if (hookLog) hookLog->push_back(label + "." + name);
  }
};

/// No fields: the target of a reference of the wrong component type.
class IoTestOther : public engine::Component {};

}  // namespace iotest
