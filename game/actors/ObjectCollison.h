#pragma once
// Put on a thrown or falling prop: reports each "CanCollion"-tagged object it touches, once for
// good, whether the touch is a trigger or a solid contact (a prop with both reports once).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

class ObjectCollison : public engine::Component {
 public:
  /// Run with each newly touched tagged object; set by the stage that owns the prop.
  std::function<void(engine::Object*)> callCollion;
  /// Instance ids already reported; never cleared, so a bounce does not report again.
  std::vector<int> listCollioned;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("listCollioned", &ObjectCollison::listCollioned);
  }

  void OnTriggerEnter2D(const engine::Collision2D& contact) override;
  void OnCollisionEnter2D(const engine::Collision2D& contact) override;

 private:
  void Report(const engine::Collision2D& contact);
};
