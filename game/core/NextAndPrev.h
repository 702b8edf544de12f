#pragma once
// The play-speed selector of the HUD: x1 to x3. The choice takes effect when the game resumes from
// the pause panel (SetTimeScale); pressing the buttons leaves the running game time alone.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class NextAndPrev : public engine::Component {
 public:
  engine::Ref<engine::Button> buttonNextX;
  engine::Ref<engine::Button> buttonPrevX;
  engine::Ref<engine::Text> textX;
  /// The chosen play speed, 1 to 3.
  int timeScaleSave = 1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("buttonNextX", &NextAndPrev::buttonNextX);
    f.Add("buttonPrevX", &NextAndPrev::buttonPrevX);
    f.Add("textX", &NextAndPrev::textX);
    f.Add("timeScaleSave", &NextAndPrev::timeScaleSave);
  }

  static constexpr int kMaxSpeed = 3;

  /// Speed 1, game time scale 1, label "x1".
  void SetDefault();
  /// Applies the chosen speed to the game time scale.
  void SetTimeScale();
  /// The buttons' handlers: next wraps from 3 to 1, previous stops at 1.
  void OnClickNext();
  void OnClickPrev();

  void OnCreate() override;

 private:
  void UpdateLabel();
};
