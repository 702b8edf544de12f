#pragma once
// The physics-mode car: stands still (kinematic) until started, then drives on its wheel motors
// with a motor loop, reports each person ("CanCollionCar") it runs into once, and crashes at a
// "Dead" trigger.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Contact.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"

class AudioPlayer;

class CarPhysicScript : public engine::Component {
 public:
  /// The car body and its rear and front wheels.
  engine::Ref<engine::Rigidbody2D> rigiCar;
  engine::Ref<engine::Rigidbody2D> rigiWheelAfter;
  engine::Ref<engine::Rigidbody2D> rigiWheelBefore;
  /// Runs with each person hit, once per person, in contact order.
  std::function<void(engine::Object*)> callCollion;
  /// Runs on every entry into a "Dead" trigger.
  std::function<void()> callDead;
  /// Instance ids of the people already hit.
  std::vector<int> listCollioned;
  /// The motor loop while it runs.
  engine::Ref<AudioPlayer> carRun;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("rigiCar", &CarPhysicScript::rigiCar);
    f.Add("rigiWheelAfter", &CarPhysicScript::rigiWheelAfter);
    f.Add("rigiWheelBefore", &CarPhysicScript::rigiWheelBefore);
    f.Add("listCollioned", &CarPhysicScript::listCollioned);
    f.Add("carRun", &CarPhysicScript::carRun);
  }

  CarPhysicScript() { listCollioned.clear(); }

  /// true: motor loop on and all three bodies dynamic; false: all three kinematic (the motor sound
  /// is left as it is).
  void SetRun(bool isRun);

  void OnCreate() override;
  void OnDestroy() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(const engine::Collision2D& collision) override;

 private:
  /// Stops the kept motor loop and lets go of it: a stopped player is free for the next looped
  /// sound, and a later stop through a stale handle would silence that one.
  void StopMotor();
};
