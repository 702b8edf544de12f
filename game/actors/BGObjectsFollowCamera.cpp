#include "game/actors/BGObjectsFollowCamera.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

STORYBET_REGISTER_COMPONENT(BGObjectsFollowCamera, "BGObjectsFollowCamera")

void BGObjectsFollowCamera::OnCreate() { TakeCamera(); }

// A scene may build the piece before its camera; the first frame has them all.
void BGObjectsFollowCamera::OnStart() {
  if (!taken_) TakeCamera();
}

void BGObjectsFollowCamera::TakeCamera() {
  engine::Camera* main = world() ? engine::Camera::main(*world()) : nullptr;
  if (!main) return;
  camera = engine::Ref<engine::Camera>(main);
  taken_ = true;
  // Measured from where the camera starts, so a camera not at the origin keeps the piece in place.
  const engine::Vec3 mine = transform().position();
  const engine::Vec3 cam = main->transform().position();
  spaceWidth = mine.x - cam.x;
  spaceHeight = mine.y - cam.y;
}

void BGObjectsFollowCamera::OnLateUpdate() {
  if (!camera) return;
  const engine::Vec3 cam = camera->transform().position();
  transform().SetPosition({cam.x + spaceWidth, cam.y + spaceHeight, 0});
}
