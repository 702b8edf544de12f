#include "game/actors/ElevatorScript.h"

#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/TweenSystem.h"

STORYBET_REGISTER_COMPONENT(ElevatorScript, "ElevatorScript")

std::string ElevatorScript::TweenId(const char* word) const {
  return std::to_string(object()->GetInstanceID()) + word;
}

void ElevatorScript::KillDoorTweens() {
  if (!world()) return;
  if (auto* tweens = world()->FindSystem<engine::TweenSystem>()) {
    tweens->Kill(TweenId("Close"));
    tweens->Kill(TweenId("Open"));
  }
}

engine::Sequence ElevatorScript::MoveDoors(float offset, const std::string& id) {
  engine::Sequence s = engine::Tweens::Sequence(*this);
  // The interval keeps the full duration even when a door is missing from the scene data; the
  // doors' start x is read when the sequence starts, so a move always goes from where they are.
  s.AppendInterval(durationOpenClose);
  if (doorLeft) s.Insert(0, engine::Tweens::LocalMoveX(doorLeft, -offset, durationOpenClose));
  if (doorRight) s.Insert(0, engine::Tweens::LocalMoveX(doorRight, offset, durationOpenClose));
  s.SetId(id);
  return s;
}

void ElevatorScript::OpenDoorElevator() {
  KillDoorTweens();
  MoveDoors(xOpen, TweenId("Open")).AppendCallback([this] { isOpening = true; });
}

void ElevatorScript::CloseDoorElevator(std::function<void()> callback) {
  KillDoorTweens();
  MoveDoors(xClose, TweenId("Close")).AppendCallback([this, cb = std::move(callback)] {
    if (cb) cb();
    // The callback may destroy the lift (a stage ending its scene); it is freed only at the end of
    // the frame, so the flag can still be written.
    isOpening = false;
  });
}

void ElevatorScript::SetTextNumberOfFloor(int numberFloor) {
  if (textNumberOfFloor) textNumberOfFloor->SetText(std::to_string(numberFloor));
}

void ElevatorScript::SetButton(const engine::Ref<engine::SpriteRenderer>& button, const engine::SpriteRef& sprite) {
  if (button) button->SetSprite(sprite);
}

void ElevatorScript::ActiveUpButton() { SetButton(buttonUp, upActiveSprite); }
void ElevatorScript::DisActiveUpButton() { SetButton(buttonUp, upNonActiveSprite); }
void ElevatorScript::ActiveOpenButton() { SetButton(buttonOpen, openActiveSprite); }
void ElevatorScript::DisActiveOpenButton() { SetButton(buttonOpen, openNonActiveSprite); }
void ElevatorScript::ActiveCloseButton() { SetButton(buttonClose, closeActiveSprite); }
void ElevatorScript::DisActiveCloseButton() { SetButton(buttonClose, closeNonActiveSprite); }

void ElevatorScript::ExplosionElevator() {
  if (doorLeft) doorLeft->transform().SetRotation(3);
  if (doorRight) doorRight->transform().SetRotation(-23);
}

engine::Routine ElevatorScript::CorotineActiveUpButton() {
  ActiveUpButton();
  co_await engine::WaitForSeconds(durationActiveButtons);
  DisActiveUpButton();
}

engine::Routine ElevatorScript::CorotineActiveOpenButton() {
  ActiveOpenButton();
  co_await engine::WaitForSeconds(durationActiveButtons);
  DisActiveOpenButton();
}

engine::Routine ElevatorScript::CorotineActiveCloseButton() {
  ActiveCloseButton();
  co_await engine::WaitForSeconds(durationActiveButtons);
  DisActiveCloseButton();
}

void ElevatorScript::ClickDownUpButton() {
  // A light still running would switch the button off early.
  StopRoutine(upActiveCorotine);
  upActiveCorotine = StartRoutine(CorotineActiveUpButton());
  OpenDoorElevator();
}

void ElevatorScript::ClickDownOpenButton() {
  StopRoutine(openActiveCorotine);
  openActiveCorotine = StartRoutine(CorotineActiveOpenButton());
  OpenDoorElevator();
}

void ElevatorScript::ClickDownCloseButton() {
  StopRoutine(closeActiveCorotine);
  closeActiveCorotine = StartRoutine(CorotineActiveCloseButton());
  CloseDoorElevator(nullptr);
}

void ElevatorScript::OnStart() {
  if (!canvasText || !world()) return;
  if (engine::Camera* cam = engine::Camera::main(*world())) canvasText->worldCamera = engine::Ref<engine::Camera>(cam);
}

void ElevatorScript::OnDestroy() { KillDoorTweens(); }
