#pragma once
// The orthographic 2D camera.
//
// It looks along +z from its object's world position; the rotation about z turns the view. It
// shows 2 * orthographicSize world units of height and keeps the reference aspect (16:9), so the
// visible width is that height * 16 / 9 whatever the window (the rest is letterbox). A camera made
// by CreateMain sits at (0, 0, -10), the usual place; it may be parented to a moving object and
// detached again (Object::SetParent keeps its world position).
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class RenderSystem;
class World;

class Camera : public Component {
 public:
  ~Camera() override;

  /// Half the visible height in world units.
  float orthographicSize = 5;
  /// Fills the game area before anything is drawn.
  Color backgroundColor{0.19f, 0.22f, 0.28f, 1};

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("orthographicSize", &Camera::orthographicSize);
    f.Add("backgroundColor", &Camera::backgroundColor);
  }

  /// The main camera of World::Current() (see RenderSystem::mainCamera), or nullptr. The pointer is
  /// for the current call; keep a Ref<Camera> to hold on to it.
  static Camera* main();
  static Camera* main(World& world);
  /// A new root object "Main Camera" tagged "MainCamera" at (0, 0, -10) with a camera.
  static Camera* CreateMain(World& world);

  float aspect() const;
  /// Half the visible width and height in world units.
  Vec2 halfExtents() const;

  /// Screen pixels (origin bottom-left, y up; z = distance along the view) to a world point
  /// (z = camera z + distance), through the letterboxed game area of the current Screen size.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// Viewport coordinates: (0, 0) bottom-left and (1, 1) top-right of the game area.
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  /// The mapping from world units to the device pixels (y down) of a `width` x `height` target.
  Affine2D WorldToDevice(float width, float height) const;

  /// Default mapping (camera at the origin, size 5) for a frame without any camera.
  static Affine2D DefaultWorldToDevice(float width, float height);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  RenderSystem* system_ = nullptr;
};

}  // namespace engine
