/*
 * Converts points between world, viewport, screen and device space for an orthographic view, and
 * enters the camera in its world's RenderSystem while it is enabled. The screen conversions go
 * through viewport coordinates and the current Screen viewport; drawing instead uses a matrix
 * built for an explicit target size. Both rest on ViewToWorld, inverted when going from world to
 * view.
 */
#include "engine/render/Camera.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace engine {

STORYBET_REGISTER_COMPONENT(engine::Camera, "Camera")

namespace {

/// World <-> view-local (camera at the origin, unrotated).
Affine2D ViewToWorld(Vec3 position, float rotation) { return Affine2D::TRS({position.x, position.y, 0}, rotation, {1, 1, 1}); }

// Undoes the camera's pose, then scales and centres the view in the viewport, with y flipped
// because device rows run down. With size 5 and a full 1920 x 1080 viewport the scale is 1080 / 10
// = 108, so world (1, 1) seen from the origin lands at (1068, 432).
Affine2D MakeWorldToDevice(Vec3 position, float rotation, float size, float width, float height) {
  const Rect v = Screen::ViewportFor(width, height);
  // Keeps a zero or negative size from dividing by zero or mirroring the picture.
  const float hh = std::max(size, 1e-6f), hw = hh * Screen::kReferenceAspect;
  Affine2D viewToDevice;
  viewToDevice.a = v.width / (2 * hw);
  viewToDevice.d = -v.height / (2 * hh);
  viewToDevice.tx = v.x + v.width * 0.5f;
  viewToDevice.ty = v.y + v.height * 0.5f;
  return viewToDevice * ViewToWorld(position, rotation).Inverse();
}

}  // namespace

Camera::~Camera() {
  if (system_) system_->RemoveCamera(this);
}

Camera* Camera::main() {
  World* w = World::Current();
  return w ? main(*w) : nullptr;
}

Camera* Camera::main(World& world) {
  RenderSystem* rs = world.FindSystem<RenderSystem>();
  return rs ? rs->mainCamera() : nullptr;
}

Camera* Camera::CreateMain(World& world) {
  Object* o = world.CreateObject("Main Camera");
  o->SetTag("MainCamera");
  o->transform().SetLocalPosition({0, 0, -10});
  return o->AddComponent<Camera>();
}

void Camera::OnEnable() {
  // A camera that already has a system is not entered twice.
  if (!system_ && world()) world()->System<RenderSystem>().AddCamera(this);
}

void Camera::OnDisable() {
  if (system_) system_->RemoveCamera(this);
}

float Camera::aspect() const { return Screen::kReferenceAspect; }

Vec2 Camera::halfExtents() const { return {orthographicSize * aspect(), orthographicSize}; }

Vec3 Camera::ViewportToWorldPoint(Vec3 vp) const {
  const Vec2 h = halfExtents();
  const Vec3 cam = transform().position();
  // Viewport (1, 0.5) with size 5 becomes local (8.89, 0), the middle of the right edge.
  Vec3 local{(vp.x - 0.5f) * 2 * h.x, (vp.y - 0.5f) * 2 * h.y};
  Vec3 p = ViewToWorld(cam, transform().rotation()).Apply(local);
  return {p.x, p.y, cam.z + vp.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Vec2 h = halfExtents();
  const Vec3 cam = transform().position();
  Vec3 local = ViewToWorld(cam, transform().rotation()).Inverse().Apply({world.x, world.y});
  return {local.x / (2 * h.x) + 0.5f, local.y / (2 * h.y) + 0.5f, world.z - cam.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  const Rect v = Screen::viewport();
  // An empty game area would divide by zero, so the camera's own position is returned.
  if (v.width <= 0 || v.height <= 0) return transform().position();
  return ViewportToWorldPoint({(s.x - v.x) / v.width, (s.y - v.y) / v.height, s.z});
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Rect v = Screen::viewport();
  Vec3 vp = WorldToViewportPoint(world);
  return {v.x + vp.x * v.width, v.y + vp.y * v.height, vp.z};
}

Affine2D Camera::WorldToDevice(float width, float height) const {
  return MakeWorldToDevice(transform().position(), transform().rotation(), orthographicSize, width, height);
}

Affine2D Camera::DefaultWorldToDevice(float width, float height) {
  return MakeWorldToDevice({0, 0, -10}, 0, 5, width, height);
}

}  // namespace engine
