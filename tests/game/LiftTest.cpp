// The lift prop from its prefab: door moves that cancel each other (last call wins, from where the
// doors are, never running a cancelled callback), the button lights and their routines, the floor
// display and the blown doors.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "game/actors/ElevatorScript.h"
#include "tests/game/UiSceneFixture.h"

using engine::Object;

class LiftTest : public UiSceneFixture {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    LoadLift();
  }
  void LoadLift(Object* parent = nullptr) {
    auto result = engine::LoadSceneFile(std::string(STORYBET_SOURCE_ASSETS) + "/Prefabs/Props/Lift.prefab.json",
                                        world(), parent);
    ASSERT_TRUE(result.ok()) << result.errors.front();
    ASSERT_EQ(result.roots.size(), 1u);
    liftRef = result.roots.front();
    liftObject = liftRef.get();
    lift = liftObject->GetComponent<ElevatorScript>();
    ASSERT_NE(lift, nullptr);
    ASSERT_TRUE(lift->doorLeft && lift->doorRight);
    left = lift->doorLeft.get();
    right = lift->doorRight.get();
    Frames(1);
  }
  float LeftX() const { return left->transform().localPosition().x; }
  float RightX() const { return right->transform().localPosition().x; }
  /// Game seconds from now until both doors sit at -offset / +offset (-1: not within 2 s).
  double UntilDoorsAt(float offset) {
    auto at = [&] { return std::abs(LeftX() + offset) < 1e-4f && std::abs(RightX() - offset) < 1e-4f; };
    return StepUntil(at, 2);
  }
  int KillById(const char* word) {
    return world().System<engine::TweenSystem>().Kill(std::to_string(liftObject->GetInstanceID()) + word);
  }

  /// Reads empty once the lift is destroyed.
  engine::Ref<Object> liftRef;
  Object* liftObject = nullptr;
  ElevatorScript* lift = nullptr;
  Object* left = nullptr;
  Object* right = nullptr;
};

TEST_F(LiftTest, DoorsMoveFromWhereTheyAreInTheFullDuration) {
  EXPECT_NEAR(LeftX(), -0.974f, 1e-5f);
  EXPECT_NEAR(RightX(), 0.974f, 1e-5f);
  EXPECT_FALSE(lift->isOpening);
  const float doorY = left->transform().localPosition().y;

  // The start is read when the move starts, not when it is asked for.
  lift->OpenDoorElevator();
  left->transform().SetLocalPosition({-1.5f, doorY, 0});
  StepFor(0.25);
  EXPECT_NEAR(LeftX(), (-1.5f - 3.0f) / 2, 0.05f) << "linear, from the start read at the first update";
  EXPECT_NEAR(RightX(), (0.974f + 3.0f) / 2, 0.05f);
  EXPECT_FALSE(lift->isOpening) << "only once the opening has finished";
  EXPECT_NEAR(UntilDoorsAt(3.0f), 0.25, 0.05);
  Frames(1);
  EXPECT_TRUE(lift->isOpening);
  EXPECT_FLOAT_EQ(left->transform().localPosition().y, doorY) << "doors slide along x only";

  // A close overtaken by an open: its callback never runs and the open takes its full 0.5 s.
  int called = 0;
  lift->CloseDoorElevator([&] { ++called; });
  StepFor(0.2);
  const float midLeft = LeftX();
  EXPECT_GT(midLeft, -3.0f + 0.1f);
  EXPECT_LT(midLeft, -0.974f - 0.1f);
  lift->OpenDoorElevator();
  EXPECT_NEAR(UntilDoorsAt(3.0f), 0.5, 0.05);
  StepFor(1);
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(lift->isOpening);

  // A full close runs the callback, then marks the lift closed.
  bool openWhenCalled = false;
  lift->CloseDoorElevator([&] {
    ++called;
    openWhenCalled = lift->isOpening;
  });
  EXPECT_NEAR(UntilDoorsAt(0.974f), 0.5, 0.05);
  Frames(1);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(openWhenCalled) << "the callback runs before the lift counts as closed";
  EXPECT_FALSE(lift->isOpening);
}

TEST_F(LiftTest, DoorMovesFoundByIdStopWithoutCallbacks) {
  struct Case {
    const char* name;
    std::function<void()> stop;
  };
  const std::vector<Case> cases = {
      {"killed by id", [this] { EXPECT_EQ(KillById("Close"), 1); }},
      {"overtaken by a second close", [this] { lift->CloseDoorElevator(nullptr); }},
      {"lift destroyed", [this] { world().Destroy(liftObject); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewWorld();
    LoadLift();
    lift->OpenDoorElevator();
    UntilDoorsAt(3.0f);
    Frames(1);
    ASSERT_TRUE(lift->isOpening);

    int called = 0;
    lift->CloseDoorElevator([&] { ++called; });
    StepFor(0.2);
    const float where = LeftX();
    c.stop();
    StepFor(1);
    EXPECT_EQ(called, 0);
    if (liftRef) {
      if (std::string(c.name) == "killed by id") {
        EXPECT_FLOAT_EQ(LeftX(), where) << "a killed move stays where it was";
        EXPECT_TRUE(lift->isOpening);
      } else {
        EXPECT_NEAR(LeftX(), -0.974f, 1e-4f);
        EXPECT_FALSE(lift->isOpening);
      }
    }
  }
}

TEST_F(LiftTest, ACloseCallbackMayDestroyTheLift) {
  int called = 0;
  lift->CloseDoorElevator([&] {
    ++called;
    world().Destroy(liftObject);
  });
  StepFor(1);
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(liftRef);
}

TEST_F(LiftTest, ClickedButtonsLightForTheirTimeThenMoveTheDoors) {
  struct Case {
    const char* name;
    std::function<void(ElevatorScript*)> click;
    std::function<engine::SpriteRenderer*(ElevatorScript*)> button;
    const char* lit;
    const char* unlit;
    float doorsTo;
  };
  const std::vector<Case> cases = {
      {"up", [](ElevatorScript* l) { l->ClickDownUpButton(); }, [](ElevatorScript* l) { return l->buttonUp.get(); },
       "lift/ButtonUpActive", "lift/ButtonUpNonActive", 3.0f},
      {"open", [](ElevatorScript* l) { l->ClickDownOpenButton(); },
       [](ElevatorScript* l) { return l->buttonOpen.get(); }, "lift/ButtonOpenActive", "lift/ButtonOpenNonActive",
       3.0f},
      {"close", [](ElevatorScript* l) { l->ClickDownCloseButton(); },
       [](ElevatorScript* l) { return l->buttonClose.get(); }, "lift/ButtonCloseActive",
       "lift/ButtonCloseNonActive", 0.974f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewWorld();
    LoadLift();
    // Start half open so both directions move.
    left->transform().SetLocalPosition({-2, 2.1f, 0});
    right->transform().SetLocalPosition({2, 2.1f, 0});
    engine::SpriteRenderer* button = c.button(lift);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->sprite.name(), c.unlit);

    c.click(lift);
    EXPECT_EQ(button->sprite.name(), c.lit);
    StepFor(0.2);
    c.click(lift);  // a second click restarts the light
    EXPECT_NEAR(StepUntil([&] { return button->sprite.name() == c.unlit; }), 0.3, 0.05)
        << "lit until its time after the second click";
    UntilDoorsAt(c.doorsTo);
    EXPECT_NEAR(LeftX(), -c.doorsTo, 1e-4f);

    // Scaled time: a stopped game keeps the button lit.
    world().time().SetTimeScale(0);
    c.click(lift);
    StepFor(1);
    EXPECT_EQ(button->sprite.name(), c.lit);
    world().time().SetTimeScale(1);
    StepFor(0.4);
    EXPECT_EQ(button->sprite.name(), c.unlit);
  }
}

TEST_F(LiftTest, AButtonLightEndsWithItsObject) {
  lift->ClickDownCloseButton();
  ASSERT_TRUE(lift->closeActiveCorotine.IsRunning());
  StepFor(0.1);
  liftObject->SetActive(false);
  StepFor(0.5);
  liftObject->SetActive(true);
  StepFor(0.5);
  EXPECT_FALSE(lift->closeActiveCorotine.IsRunning()) << "an ended light does not come back";
  EXPECT_EQ(lift->buttonClose->sprite.name(), "lift/ButtonCloseActive");

  // A click while switched off lights nothing and leaves no routine, the doors still move.
  lift->DisActiveUpButton();
  liftObject->SetActive(false);
  lift->ClickDownUpButton();
  EXPECT_FALSE(lift->upActiveCorotine.IsRunning());
  liftObject->SetActive(true);

  lift->ClickDownOpenButton();
  StepFor(0.1);
  world().Destroy(liftObject);
  StepFor(0.5);  // the light and the door move end quietly with the lift
  EXPECT_FALSE(liftRef);
}

TEST_F(LiftTest, DisplayCameraAndBlownDoors) {
  for (int n : {7, 12, 0, -3}) {
    lift->SetTextNumberOfFloor(n);
    EXPECT_EQ(lift->textNumberOfFloor->text, std::to_string(n));
  }
  ASSERT_TRUE(lift->canvasText);
  EXPECT_EQ(lift->canvasText->worldCamera.get(), engine::Camera::main(world()));

  // Inside a turned parent too: the rotations are world ones, the positions stay.
  NewWorld();
  Object* holder = world().CreateObject("Holder");
  holder->transform().SetRotation(10);
  holder->transform().SetPosition({5, 1, 0});
  LoadLift(holder);
  lift->OpenDoorElevator();
  StepFor(0.2);  // mid-move
  const engine::Vec3 l = left->transform().position(), r = right->transform().position();
  lift->ExplosionElevator();
  EXPECT_NEAR(left->transform().rotation(), 3, 1e-4f);
  EXPECT_NEAR(right->transform().rotation(), -23, 1e-4f);
  EXPECT_NEAR(left->transform().position().x, l.x, 1e-5f);
  EXPECT_NEAR(left->transform().position().y, l.y, 1e-5f);
  EXPECT_NEAR(right->transform().position().x, r.x, 1e-5f);
  EXPECT_NEAR(right->transform().position().y, r.y, 1e-5f);
}
