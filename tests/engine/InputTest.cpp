// Input: frame-by-frame touch phases and mouse states from scripted and queued events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// What game code sees in its update, through the static access, one string per frame:
// "<touches>:<phase of touch 0>:<mouse 0 down/held/up>", e.g. "1:B:dh-".
class InputProbe : public Component {
 public:
  std::vector<std::string> frames;
  std::vector<Touch> first;  // touch 0 of each frame (default when none)
  void OnUpdate() override {
    static const char* kPhase = "BMSEC";
    std::string s = std::to_string(Input::touchCount()) + ":";
    s += Input::touchCount() > 0 ? kPhase[static_cast<int>(Input::GetTouch(0).phase)] : '-';
    s += ':';
    s += Input::GetMouseButtonDown(0) ? 'd' : '-';
    s += Input::GetMouseButton(0) ? 'h' : '-';
    s += Input::GetMouseButtonUp(0) ? 'u' : '-';
    frames.push_back(s);
    first.push_back(Input::GetTouch(0));
  }
};

struct InputFixture : ::testing::Test {
  World world;
  InputProbe* probe = world.CreateObject("probe")->AddComponent<InputProbe>();
  InputSystem& input = world.System<InputSystem>();
  ScriptedInput& script = input.scripted();
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
};

TEST_F(InputFixture, ScriptedTapsGivePhasesAndMouseStatesOnTheirFrames) {
  struct Case {
    int hold;
    std::vector<std::string> expected;  // frames 1..6
  };
  const Case cases[] = {
      {1, {"0:-:---", "0:-:---", "1:B:dh-", "1:E:--u", "0:-:---", "0:-:---"}},
      {3, {"0:-:---", "0:-:---", "1:B:dh-", "1:S:-h-", "1:S:-h-", "1:E:--u"}},
  };
  for (const Case& c : cases) {
    World w;
    auto* p = w.CreateObject("probe")->AddComponent<InputProbe>();
    w.System<InputSystem>().scripted().Tap({120, 340}, 3, c.hold);
    for (int i = 0; i < 6; ++i) w.Step(kFrame);
    EXPECT_EQ(p->frames, c.expected) << "hold " << c.hold;
    const Touch& began = p->first[2];
    EXPECT_EQ(began.fingerId, 0);
    EXPECT_EQ(began.position, Vec2(120, 340));
    EXPECT_EQ(began.tapCount, 1);
    EXPECT_EQ(began.type, TouchType::Direct);
    EXPECT_EQ(Input::mousePosition(), Vec2(120, 340));
  }
}

TEST_F(InputFixture, NextFrameMeansTheFrameAfterTheCurrentOne) {
  script.Tap({1, 1});  // before any step: frame 1
  Run(2);
  script.Tap({1, 1}, ScriptedInput::kNextFrame, 2);  // after frame 2: frame 3
  Run(4);
  EXPECT_EQ(probe->frames, (std::vector<std::string>{"1:B:dh-", "1:E:--u", "1:B:dh-", "1:S:-h-", "1:E:--u", "0:-:---"}));
  EXPECT_TRUE(script.idle());
}

TEST_F(InputFixture, DragMovesEveryFrameWithDeltasThenEndsAtTheTarget) {
  script.Drag({100, 100}, {160, 40}, 3, 1);
  Run(6);
  EXPECT_EQ(probe->frames, (std::vector<std::string>{"1:B:dh-", "1:M:-h-", "1:M:-h-", "1:M:-h-", "1:E:--u", "0:-:---"}));
  EXPECT_EQ(probe->first[1].position, Vec2(120, 80));
  EXPECT_EQ(probe->first[1].deltaPosition, Vec2(20, -20));
  EXPECT_EQ(probe->first[3].position, Vec2(160, 40));
  EXPECT_EQ(probe->first[4].deltaPosition, Vec2(0, 0));
  EXPECT_NEAR(probe->first[1].deltaTime, kFrame, 1e-6);
  EXPECT_EQ(Input::mousePosition(), Vec2(160, 40));
}

TEST_F(InputFixture, MultiTouchOffReportsOnlyOneFinger) {
  // Finger A: frames 1-4; finger B goes down at 2 (while A is down) and lifts at 6; finger C goes
  // down at 5, the frame A's Ended is still listed.
  auto plan = [](ScriptedInput& s) {
    s.Tap({10, 10}, 1, 3, ScriptedInput::Pointer::Touch);
    s.Tap({50, 50}, 2, 4, ScriptedInput::Pointer::Touch);
    s.Tap({90, 90}, 4, 2, ScriptedInput::Pointer::Touch);
  };
  plan(script);
  input.SetMultiTouchEnabled(false);
  std::vector<std::pair<int, Vec2>> seen;  // per frame: count, position of touch 0
  for (int i = 0; i < 8; ++i) {
    world.Step(kFrame);
    seen.emplace_back(input.touchCount(), input.touchCount() ? input.GetTouch(0).position : Vec2{});
  }
  // A alone (B ignored); C waits one frame for A's Ended to go, so it begins at 5 and ends at 6.
  const std::vector<std::pair<int, Vec2>> expected = {
      {1, {10, 10}}, {1, {10, 10}}, {1, {10, 10}}, {1, {10, 10}}, {1, {90, 90}}, {1, {90, 90}}, {0, {}}, {0, {}}};
  EXPECT_EQ(seen, expected);

  World on;
  auto& in = on.System<InputSystem>();
  plan(in.scripted());
  on.Step(kFrame);
  on.Step(kFrame);
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).fingerId, 0);
  EXPECT_EQ(in.GetTouch(1).fingerId, 1);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputFixture, PressAndReleaseBetweenTwoFramesStillTakeTwoFrames) {
  InputEvent e;
  e.device = 7;
  e.finger = 1;
  e.position = {5, 6};
  for (auto kind : {InputEvent::Kind::TouchDown, InputEvent::Kind::TouchMove, InputEvent::Kind::TouchUp,
                    InputEvent::Kind::MouseDown, InputEvent::Kind::MouseUp}) {
    e.kind = kind;
    input.Queue(e);
  }
  Run(3);
  EXPECT_EQ(probe->frames, (std::vector<std::string>{"1:B:dh-", "1:E:--u", "0:-:---"}));
  EXPECT_EQ(probe->first[0].position, Vec2(5, 6));  // the Began frame keeps the press position
}

TEST_F(InputFixture, QuickTapsAtOnePlaceCountUp) {
  script.Tap({300, 300}, 1);
  script.Tap({305, 302}, 4);   // 3 frames later, 5 px away: second tap
  script.Tap({900, 300}, 7);   // far away: a new first tap
  script.Tap({900, 300}, 60);  // about a second later: a new first tap
  std::vector<int> counts;
  for (int i = 0; i < 61; ++i) {
    world.Step(kFrame);
    if (input.touchCount() && input.GetTouch(0).phase == TouchPhase::Began) counts.push_back(input.GetTouch(0).tapCount);
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 1}));
}

TEST_F(InputFixture, SdlEventsMapButtonsKeysAndFocus) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  input.HandleEvent(e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  input.HandleEvent(e);
  Run(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyDown(SDLK_ESCAPE));
  EXPECT_TRUE(Input::GetButtonDown("Cancel"));
  EXPECT_TRUE(Input::GetButton("Fire2"));

  script.Tap({1, 1}, 2, 10);
  Run(1);
  ASSERT_EQ(input.touchCount(), 1);
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.HandleEvent(e);
  Run(1);
  // Losing focus lets go of everything held: nothing stays stuck down.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_TRUE(Input::GetKeyUp(SDLK_ESCAPE));
  Run(12);  // the scripted release that follows finds nothing to release
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(InputStatic, WithoutAWorldNothingIsPressed) {
  ASSERT_EQ(World::Current(), nullptr);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::touchSupported());
}

}  // namespace
