// The mouse standing in for one finger, also while game time stands still.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "game/core/InputWrapper/Input.h"

namespace {

std::string PhaseName(const engine::Touch& t) {
  switch (t.phase) {
    case engine::TouchPhase::Began: return "began";
    case engine::TouchPhase::Moved: return "moved";
    case engine::TouchPhase::Stationary: return "stationary";
    case engine::TouchPhase::Ended: return "ended";
    case engine::TouchPhase::Canceled: return "canceled";
  }
  return "?";
}

}  // namespace

TEST(InputWrapperTest, MouseClickDragAndReleaseBecomeOneTouchAtAnyTimeScale) {
  for (float scale : {1.0f, 0.0f}) {
    engine::World world;
    world.time().SetTimeScale(scale);
    auto& input = world.System<engine::InputSystem>();
    input.SetTouchSupportedOverride(false);
    auto& script = input.scripted();
    script.Drag({100, 100}, {200, 100}, 2, 2, engine::ScriptedInput::Pointer::Mouse);
    std::vector<std::string> phases;
    for (int frame = 1; frame <= 7; ++frame) {
      world.Step(1.0f / 60.0f);
      int count = InputWrapper::Input::touchCount();
      // A second query in the same frame must not advance the stand-in touch.
      EXPECT_EQ(InputWrapper::Input::touchCount(), count);
      // Index 5 is asked for although the mouse makes a single touch: GetTouch has to answer with
      // it whatever the index. The count is checked first, so a frame without a touch is recorded
      // as "-".
      phases.push_back(count ? PhaseName(InputWrapper::Input::GetTouch(5)) : "-");
    }
    // Seven frames leave two after the release, which shows that "ended" lasts one frame. The same
    // list must come out at scale 0, so the phases may not depend on game time passing.
    std::vector<std::string> expected = {"-", "began", "moved", "moved", "ended", "-", "-"};
    EXPECT_EQ(phases, expected) << "time scale " << scale;
  }
}
