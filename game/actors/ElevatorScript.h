#pragma once
// The office lift: two doors sliding along their local x, a floor number display on its own
// world-space canvas and three call buttons (up, open, close) whose sprites light up. Stages drive
// it directly; the ClickDown handlers are for scene controls: they light a button for a moment and
// then move the doors.
//
// An open and a close cancel each other (by tween id, without callbacks): the last call wins and
// the doors go from wherever they are to the new offsets in the full duration.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

class ElevatorScript : public engine::Component {
 public:
  /// The two doors; they move along their local x.
  engine::Ref<engine::Object> doorLeft;
  engine::Ref<engine::Object> doorRight;
  /// Seconds for a door movement.
  float durationOpenClose = 0.5f;
  /// Seconds a clicked button stays lit.
  float durationActiveButtons = 0.3f;
  /// Kept for scene data; nothing reads it.
  float durationActiveOpenning = 1.0f;
  /// Door offset when closed: left door at local x -xClose, right at +xClose.
  float xClose = 0.974f;
  /// Door offset when open: left at -xOpen, right at +xOpen.
  float xOpen = 3.0f;
  /// The floor display.
  engine::Ref<engine::Text> textNumberOfFloor;
  engine::Ref<engine::SpriteRenderer> buttonUp;
  engine::Ref<engine::SpriteRenderer> buttonOpen;
  engine::Ref<engine::SpriteRenderer> buttonClose;
  engine::SpriteRef upActiveSprite;
  engine::SpriteRef upNonActiveSprite;
  engine::SpriteRef openActiveSprite;
  engine::SpriteRef openNonActiveSprite;
  engine::SpriteRef closeActiveSprite;
  engine::SpriteRef closeNonActiveSprite;
  /// The canvas of the floor display.
  engine::Ref<engine::Canvas> canvasText;
  /// True once an opening has finished, false once a closing has finished.
  bool isOpening = false;
  /// The running button-light routines.
  engine::RoutineHandle upActiveCorotine;
  engine::RoutineHandle openActiveCorotine;
  engine::RoutineHandle closeActiveCorotine;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("doorLeft", &ElevatorScript::doorLeft);
    f.Add("doorRight", &ElevatorScript::doorRight);
    f.Add("durationOpenClose", &ElevatorScript::durationOpenClose);
    f.Add("durationActiveButtons", &ElevatorScript::durationActiveButtons);
    f.Add("durationActiveOpenning", &ElevatorScript::durationActiveOpenning);
    f.Add("xClose", &ElevatorScript::xClose);
    f.Add("xOpen", &ElevatorScript::xOpen);
    f.Add("textNumberOfFloor", &ElevatorScript::textNumberOfFloor);
    f.Add("buttonUp", &ElevatorScript::buttonUp);
    f.Add("buttonOpen", &ElevatorScript::buttonOpen);
    f.Add("buttonClose", &ElevatorScript::buttonClose);
    f.Add("upActiveSprite", &ElevatorScript::upActiveSprite);
    f.Add("upNonActiveSprite", &ElevatorScript::upNonActiveSprite);
    f.Add("openActiveSprite", &ElevatorScript::openActiveSprite);
    f.Add("openNonActiveSprite", &ElevatorScript::openNonActiveSprite);
    f.Add("closeActiveSprite", &ElevatorScript::closeActiveSprite);
    f.Add("closeNonActiveSprite", &ElevatorScript::closeNonActiveSprite);
    f.Add("canvasText", &ElevatorScript::canvasText);
    f.Add("isOpening", &ElevatorScript::isOpening);
  }

  /// Doors to -xOpen / +xOpen in durationOpenClose s (id + "Open"), then isOpening = true.
  void OpenDoorElevator();
  /// Doors to -xClose / +xClose in durationOpenClose s (id + "Close"), then `callback` (when set),
  /// then isOpening = false. A close cancelled by an open never runs its callback.
  void CloseDoorElevator(std::function<void()> callback);
  /// The display shows the number in decimal.
  void SetTextNumberOfFloor(int numberFloor);

  void ActiveUpButton();
  void DisActiveUpButton();
  void ActiveOpenButton();
  void DisActiveOpenButton();
  void ActiveCloseButton();
  void DisActiveCloseButton();

  /// Blows the doors askew: world rotation 3 degrees (left) and -23 degrees (right); positions kept.
  void ExplosionElevator();

  /// Lights the up button for durationActiveButtons s (restarting a running light) and opens.
  void ClickDownUpButton();
  /// Lights the open button likewise and opens.
  void ClickDownOpenButton();
  /// Lights the close button likewise and closes, without callback.
  void ClickDownCloseButton();

  engine::Routine CorotineActiveUpButton();
  engine::Routine CorotineActiveOpenButton();
  engine::Routine CorotineActiveCloseButton();

  /// The tween id of this lift's door sequences: the object's instance id and `word`.
  std::string TweenId(const char* word) const;

  void OnStart() override;
  void OnDestroy() override;

 private:
  void KillDoorTweens();
  /// Both doors to -offset / +offset along local x in one sequence under `id`.
  engine::Sequence MoveDoors(float offset, const std::string& id);
  static void SetButton(const engine::Ref<engine::SpriteRenderer>& button, const engine::SpriteRef& sprite);
};
