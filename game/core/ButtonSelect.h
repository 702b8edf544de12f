#pragma once
// A choice button: a pooled element of the world-space choice canvas that hangs over one character,
// follows it every frame and knows whether that character is the right answer (isCorrect) and
// whether the player picked it (isSelected). Both flags survive the return to the pool, so a pick
// on a character that has died and vanished still counts at the result check; binding the button
// to a new character clears the pick.
//
// Once bound (ButtonSelectManager::GetButtonSelect) the button watches its character and goes back
// to the pool when the character is destroyed or inactive.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class ButtonSelect : public engine::Component {
 public:
  /// The instance id of the character it belongs to.
  int id = 0;
  /// The character is the right answer.
  bool isCorrect = false;
  /// The clickable area.
  engine::Ref<engine::Button> buttonSelect;
  /// The clickable area's image, taken at creation; it catches touches only while the choice shows.
  engine::Ref<engine::Image> imageRaycast;
  /// The pointer above the character (with an animator holding the bool "isSelected").
  engine::Ref<engine::Object> arrow;
  /// The player's current pick.
  bool isSelected = false;
  /// The character followed; empty while pooled.
  engine::Ref<engine::Object> targetFollow;
  /// Scene setting: the clickable area is drawn faintly (alpha 0.3) instead of invisibly.
  bool isShowButtonImage = false;
  /// The arrow's animator, taken at creation.
  engine::Ref<engine::Animator> arrowAnimator;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("id", &ButtonSelect::id);
    f.Add("isCorrect", &ButtonSelect::isCorrect);
    f.Add("buttonSelect", &ButtonSelect::buttonSelect);
    f.Add("imageRaycast", &ButtonSelect::imageRaycast);
    f.Add("arrow", &ButtonSelect::arrow);
    f.Add("isSelected", &ButtonSelect::isSelected);
    f.Add("targetFollow", &ButtonSelect::targetFollow);
    f.Add("isShowButtonImage", &ButtonSelect::isShowButtonImage);
    f.Add("arrowAnimator", &ButtonSelect::arrowAnimator);
  }

  /// Binds the button to a character: target, id and correct flag stored, the pick cleared, the
  /// clickable area sized (interface units), the arrow `spaceArrow` world units above the button,
  /// and the watch started.
  void SetValueButtonSelect(int id, engine::Object* targetFollow, bool isCorrect, float width, float height,
                            float spaceArrow);
  /// The clickable area's size in interface units.
  void SetSizeButton(float width, float height);
  /// Arrow shown (not selected), touches accepted.
  void Show();
  /// Arrow hidden (not selected), touches refused.
  void Hide();
  /// Stores the pick; the arrow shows exactly when selected.
  void SetSelected(bool selected);
  /// isCorrect and isSelected.
  bool IsResultCorrect() const { return isCorrect && isSelected; }
  void SetCorrectResult(bool correct) { isCorrect = correct; }

  /// Waits until the character is gone or inactive, then returns the button to its pool.
  engine::Routine DisableWithTarget();

  void OnCreate() override;
  void OnStart() override;
  void OnLateUpdate() override;
  void OnDisable() override;

 private:
  void SetTouchable(bool on);
};
