#pragma once
// The projectile of archers and spear throwers. A ballistic flight homes on a target object along
// an arc that rises 2 world units at the middle of the run, recomputed every frame from a fixed
// launch marker at the target's current x and y; a straight flight is one linear move to a point.
// On arrival it runs callShoted and, with isDestroyShoted, goes back under its pool switched off;
// without it the projectile stays where it landed, under the stage.
//
// Mended against the plain formula: a target at (or crossing) the launch x would divide by zero
// (the arrow then flies straight onto the target, logged), and arrival is tested in x and y only,
// so a launch point and a target at different depths still arrive.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

class ArrowPool;

class Arrow : public engine::Component {
 public:
  /// Height of the arc at the middle of the run, world units.
  static constexpr float kArcHeight = 2;
  /// Below this horizontal run (world units) the arc is left out.
  static constexpr float kMinRun = 1e-4f;
  /// Arrival: the x-y distance to the target below this.
  static constexpr float kArriveDistance = 1e-5f;

  std::function<void()> callShoted;
  /// The launch marker under the stage, made by the first ballistic shot.
  engine::Ref<engine::Object> spawnOj;
  /// What a ballistic flight flies at.
  engine::Ref<engine::Object> target;
  /// World units per second: horizontal (ballistic) or along the line (straight).
  float speed = 0;
  engine::Vec3 movePosition{};
  float spawnX = 0, targetX = 0, nextX = 0, dist = 0, baseY = 0, height = 0;
  bool isMoving = false;
  bool isDestroyShoted = false;
  /// The pool the arrow came from, remembered at its first shot.
  engine::Ref<engine::Object> parent;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("spawnOj", &Arrow::spawnOj);
    f.Add("target", &Arrow::target);
    f.Add("speed", &Arrow::speed);
    f.Add("isMoving", &Arrow::isMoving);
    f.Add("isDestroyShoted", &Arrow::isDestroyShoted);
    f.Add("parent", &Arrow::parent);
  }

  /// Starts a ballistic flight from `spawnOj`'s position at `targetOj`.
  void ShotArrow(engine::Object* spawnOj, engine::Object* targetOj, float speed, bool isDestroyShoted,
                 std::function<void()> callShoted);
  /// Starts a straight flight from one point to another in distance / speed seconds.
  void ShotArrowLine(engine::Vec3 spawnOj, engine::Vec3 targetOj, float speed, bool isDestroyShoted,
                     std::function<void()> callShoted);
  /// Rotation about z (degrees) that turns the x axis along `r`.
  static float LookAtTarget(engine::Vec2 r);

  /// A thrower's shot: an arrow from `pool`, its x scale turned negative when the thrower faces
  /// left, flown ballistically from `spawn` at `targetOj`. Returns the arrow (null without one).
  static Arrow* ThrowerShot(ArrowPool* pool, const engine::Object& thrower, engine::Object* spawn,
                            engine::Object* targetOj, float speed, bool isDestroyShoted, std::function<void()> callShoted);
  /// The same, flown straight from `spawn`'s position to the point.
  static Arrow* ThrowerShotLine(ArrowPool* pool, const engine::Object& thrower, engine::Object* spawn,
                                engine::Vec3 targetOj, float speed, bool isDestroyShoted,
                                std::function<void()> callShoted);

  void OnUpdate() override;

 private:
  static Arrow* TakeFor(ArrowPool* pool, const engine::Object& thrower, const engine::Object* spawn);
  /// The object projectiles fly under: the current stage, else the scene root (null).
  engine::Object* StageObject() const;
  void RememberParent();
  /// This frame's position of a ballistic flight after `delta` seconds; does not move the arrow.
  engine::Vec3 NextStep(float delta);
  void Arrive();

  bool parentRemembered_ = false;
  bool loggedNoRun_ = false;
  int flight_ = 0;  // counts shots, so an arrival callback may launch the arrow again
};
