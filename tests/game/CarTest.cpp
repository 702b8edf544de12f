// Street props: the car's beep-and-flash routine (restart, cut short, ends with its object, leaves
// a reused beep player alone), the physics car (stands until started, drives on its wheels,
// reports each person once in contact order, crashes at "Dead", keeps and releases its motor
// loop), and the traffic light's lamps. Built from the shipped prefabs.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/io/SceneFile.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/render/Sprite.h"
#include "game/actors/CarManager.h"
#include "game/actors/CarPhysicScript.h"
#include "game/actors/TrafficLights.h"
#include "game/core/AudioClipMP3.h"
#include "game/core/DataGame.h"
#include "tests/game/UiSceneFixture.h"

using engine::Object;
using engine::RigidbodyType2D;
using PlayingState = AudioPlayer::PlayingState;

// The helpers observe the car from outside. Playing and Plays search or question the audio
// manager's players, while Lit and Flashes sample the lamp objects once a frame, so a time they
// give is exact only to about a frame. Raw pointers they hand out are borrowed from the world or
// the manager and carry no ownership.
class CarTest : public UiSceneFixture {
 protected:
  // A failed load is recorded with EXPECT, since ASSERT cannot be used in a function that returns
  // a value. The caller then gets null, as it does when the file holds no root.
  Object* LoadPrefab(const std::string& name) {
    auto result = engine::LoadSceneFile(std::string(STORYBET_SOURCE_ASSETS) + "/Prefabs/Props/" + name + ".prefab.json", world());
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.errors.front());
    return result.ok() && !result.roots.empty() ? result.roots.front().get() : nullptr;
  }
  /// The players now sounding `path` (delayed starts count).
  std::vector<AudioPlayer*> Playing(const std::string& path) {
    // Clips are matched by comparing what GetClip returns, not by path text, so this relies on one
    // path giving equal clips on repeated calls.
    const auto clip = AudioClipMP3::GetClip(path);
    std::vector<AudioPlayer*> out;
    // Null slots and players without a source are passed over. Both the manager's state and the
    // source itself must say the sound is on before a player counts.
    for (auto& p : AudioManager::Instance()->audioPlayers)
      if (p && p->state == PlayingState::Play && p->audioSource() && p->audioSource()->clip() == clip &&
          p->audioSource()->IsPlaying())
        out.push_back(p.get());
    return out;
  }
  // Asks about one known player. The clip test matters because players are reused: a player may be
  // in Play while sounding something quite different.
  static bool Plays(AudioPlayer* p, const std::string& path) {
    return p && p->state == PlayingState::Play && p->audioSource()->IsPlaying() &&
           p->audioSource()->clip() == AudioClipMP3::GetClip(path);
  }
  // The three lamp objects must switch together. One is read as the answer and the other two are
  // checked against it, so each sample also tests their agreement.
  static bool Lit(CarManager* car) {
    const bool on = car->lightCar1->activeSelf();
    EXPECT_EQ(car->lightCar2->activeSelf(), on);
    EXPECT_EQ(car->lightInOn->activeSelf(), on);
    return on;
  }
  /// Steps `seconds` and returns the times (from now) at which the lights came on.
  std::vector<double> Flashes(CarManager* car, double seconds, double* lastOff = nullptr) {
    std::vector<double> ons;
    const double start = world().time().unscaledTime;
    // Starting from the present state means that a light already on is not counted. Only a change
    // from dark to lit adds an entry.
    bool was = Lit(car);
    // The frame count is cut down to a whole number, so the window may end up to one frame before
    // the time asked for.
    for (int i = 0, n = int(seconds / kFrame); i < n; ++i) {
      Frames(1);
      const bool on = Lit(car);
      const double t = world().time().unscaledTime - start;
      if (on && !was) ons.push_back(t);
      // Overwritten at each switch-off, so the last one remains. If the lights never go off in the
      // window, the caller's value stays untouched.
      if (!on && was && lastOff) *lastOff = t;
      was = on;
    }
    return ons;
  }
};

TEST_F(CarTest, FlashingBeepsThenFlashesTwentyTimesOverFourSecondsAndRestartsFromTheTop) {
  auto* car = LoadPrefab("Car")->GetComponent<CarManager>();
  ASSERT_TRUE(car && car->lightCar1 && car->lightCar2 && car->lightInOn);
  Frames(1);
  EXPECT_FALSE(Lit(car));

  car->FlashLighCar(0, 0);
  EXPECT_TRUE(Playing(DataGame::carBeepSound).empty()) << "the routine waits for the next frame";
  Frames(1);
  ASSERT_EQ(Playing(DataGame::carBeepSound).size(), 1u);
  EXPECT_EQ(car->soundBeep.get(), Playing(DataGame::carBeepSound).front());
  EXPECT_TRUE(Lit(car));
  double lastOff = 0;
  // Time is counted from the frame that lit the first flash. Flashes then start at 0, 0.2, 0.4 and
  // so on to 3.8, which makes twenty. The one at 0 is already on, leaving 19, and the last goes
  // dark at 3.8 + 0.1 = 3.9.
  std::vector<double> ons = Flashes(car, 3.95, &lastOff);
  EXPECT_EQ(ons.size(), 19u) << "twenty flashes, the first already lit";
  EXPECT_NEAR(ons.at(0), 0.2, 2 * kFrame);
  EXPECT_NEAR(lastOff, 3.9, 2 * kFrame);
  EXPECT_TRUE(car->coroutineFlashLight.IsRunning()) << "the last dark 0.1 s";
  // The window stopped at about 3.95 s, so these frames only have to carry the routine over its
  // end at 4 s.
  Frames(4);
  EXPECT_FALSE(car->coroutineFlashLight.IsRunning()) << "4 s in all";
  EXPECT_TRUE(Flashes(car, 1.0).empty());

  // Called again after 1 s: back to the start with a new beep.
  car->FlashLighCar(0, 0);
  StepFor(1.0);
  // The result is dropped on purpose: the call just moves time on while still checking that the
  // lamps agree.
  Flashes(car, 0.1);
  car->FlashLighCar(0, 0);
  Frames(1);
  // About 1.1 s have gone since the previous call, and the next test asserts that the clip is
  // shorter than 0.6 s. A beep heard now can therefore only come from the restart.
  EXPECT_TRUE(Plays(car->soundBeep.get(), DataGame::carBeepSound)) << "a new beep";
  EXPECT_TRUE(Lit(car)) << "first flash again";
  // The window is longer than the 4 s routine, so an earlier run still alive beside the new one
  // would show up as extra flashes or a later switch-off.
  ons = Flashes(car, 4.5, &lastOff);
  EXPECT_EQ(ons.size(), 19u);
  EXPECT_NEAR(lastOff, 3.9, 2 * kFrame) << "the whole flashing again from the restart";

  // A restart while the beep still sounds: a second beep beside it, the first left to finish.
  car->FlashLighCar(0, 0);
  Frames(1);
  // The reference has to be taken before the restart, because soundBeep then points to the new
  // player and the first could no longer be checked.
  engine::Ref<AudioPlayer> firstBeep = car->soundBeep;
  StepFor(0.2);
  car->FlashLighCar(0, 0);
  Frames(1);
  EXPECT_NE(car->soundBeep.get(), firstBeep.get());
  EXPECT_EQ(Playing(DataGame::carBeepSound).size(), 2u);
  EXPECT_TRUE(Plays(firstBeep.get(), DataGame::carBeepSound));
}

TEST_F(CarTest, DurationCutsTheFlashingAndTheBeepButSparesAPlayerTheBeepHasFreed) {
  auto* car = LoadPrefab("Car")->GetComponent<CarManager>();
  ASSERT_NE(car, nullptr);
  Frames(1);
  const float beepLength = AudioClipMP3::GetClip(DataGame::carBeepSound)->length();

  // A cut before the beep is over silences it with the lights.
  car->FlashLighCar(0, 0.3f);
  Frames(1);
  engine::Ref<AudioPlayer> beep = car->soundBeep;
  ASSERT_TRUE(Plays(beep.get(), DataGame::carBeepSound));
  // Guards the case itself: if the beep were shorter than the cut, it would end by itself and the
  // Stopped check below would prove nothing.
  ASSERT_LT(0.3f, beepLength);
  double lastOff = 0;
  std::vector<double> ons = Flashes(car, 2.0, &lastOff);
  // Lit at 0, dark at 0.1, lit at 0.2, cut at 0.3: the single new flash is the one at 0.2.
  EXPECT_EQ(ons.size(), 1u) << "flashes in 0.1 s steps until the cut";
  // The cut counts from the call, but Flashes began one frame later, hence the frame taken off.
  EXPECT_NEAR(lastOff, 0.3 - kFrame, 2 * kFrame);
  EXPECT_EQ(beep->state, PlayingState::Stopped);
  EXPECT_FALSE(car->coroutineFlashLight.IsRunning());

  // 0.65 s: the beep has ended by then, and another sound took its free player.
  ASSERT_LT(beepLength + 2 * kFrame, 0.6f);
  car->FlashLighCar(0, 0.65f);
  Frames(1);
  beep = car->soundBeep;
  // With the frame before it, this stops just after 0.55 s: the beep is over, the third flash (0.4
  // to 0.5) is dark, and the one due at 0.6 is still to come.
  StepFor(0.55);
  ASSERT_EQ(beep->state, PlayingState::Stopped);
  AudioPlayer* other = AudioManager::Instance()->PlayEffect(DataGame::carExplosiveSound, 0.8f, 0);
  // The case depends on this reuse. Had the manager picked another player, the cut at 0.65 s could
  // not reach the foreign sound, and the last check would pass for the wrong reason.
  ASSERT_EQ(other, beep.get()) << "the freed beep player is reused";
  ons = Flashes(car, 1.0, &lastOff);
  EXPECT_EQ(ons.size(), 1u) << "the flash due at 0.6 s";
  EXPECT_FALSE(Lit(car)) << "switched off at 0.65 s";
  // Left alone, the flash from 0.6 would go dark at 0.7. Measured from this window's start the cut
  // comes at 0.65 - 0.55 = 0.1 s, less the one frame stepped before.
  EXPECT_NEAR(lastOff, 0.65 - 0.55 - kFrame, 2 * kFrame);
  EXPECT_TRUE(Plays(other, DataGame::carExplosiveSound)) << "somebody else's sound is left playing";
}

TEST_F(CarTest, FlashingEndsWithItsObject) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    NewWorld();
    Object* o = LoadPrefab("Car");
    auto* car = o->GetComponent<CarManager>();
    Frames(1);
    // A duration of 2 s leaves the stop still pending when the object goes at about 1.05 s, so
    // both routines are caught in mid-run.
    car->FlashLighCar(0, 2.0f);
    StepFor(1.05);
    ASSERT_TRUE(Lit(car) || car->coroutineFlashLight.IsRunning());
    if (destroy) {
      world().Destroy(o);
      StepFor(3);  // the pending stop must not touch the dead lights
      // The car no longer exists on this path, so none of the checks below may read it.
      continue;
    }
    o->SetActive(false);
    Frames(1);
    EXPECT_FALSE(car->coroutineFlashLight.IsRunning());
    EXPECT_FALSE(car->coroutineStopFlashLight.IsRunning());
    o->SetActive(true);
    EXPECT_FALSE(Lit(car)) << "not left lit";
    // Activating the object again must not resume the old flashing, so a whole routine's length is
    // watched.
    EXPECT_TRUE(Flashes(car, 4.0).empty());
  }
}

TEST_F(CarTest, PhysicsCarStandsUntilStartedThenReportsEachPersonOnceAndCrashesAtDead) {
  Object* ground = world().CreateObject("Ground");
  ground->transform().SetPosition({20, -0.5f, 0});
  // Sixty wide and one high around (20, -0.5), the ground reaches from x = -10 to 50 with its top
  // at y = 0. The person boxes, 1.6 high and centred at 0.8, stand exactly on it.
  ground->AddComponent<engine::BoxCollider2D>()->SetSize({60, 1});
  auto person = [&](const char* name, float x, const char* tag, bool trigger) {
    Object* p = world().CreateObject(name);
    p->SetTag(tag);
    p->transform().SetPosition({x, 0.8f, 0});
    auto* box = p->AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.5f, 1.6f});
    box->SetIsTrigger(trigger);
    return p;
  };
  Object* a = person("A", 4, "CanCollionCar", false);
  Object* b = person("B", 7, "CanCollionCar", false);
  person("Wall", 5.5f, "Untagged", true);  // an untagged trigger on the way: nothing happens
  // The car starts at x = 0 and meets A at 4, the untagged trigger at 5.5, B at 7 and this zone at
  // 10. The expected order of events follows from these positions.
  Object* deadZone = person("DeadZone", 10, "Dead", true);

  Object* o = LoadPrefab("CarPhysic");
  ASSERT_NE(o, nullptr);
  auto* car = o->GetComponent<CarPhysicScript>();
  ASSERT_TRUE(car && car->rigiCar && car->rigiWheelAfter && car->rigiWheelBefore);
  EXPECT_EQ(o->GetComponents<engine::WheelJoint2D>().size(), 2u);
  std::vector<std::string> hits;
  int deaths = 0;
  car->callCollion = [&](Object* hit) {
    hits.push_back(hit ? hit->name() : "?");
    // Without this the solid box would stay in the car's way and it might not reach B.
    if (hit) hit->SetActive(false);  // knocked out of the way, as a stage does
  };
  car->callDead = [&] { ++deaths; };

  StepFor(1);
  for (auto* body : {&car->rigiCar, &car->rigiWheelAfter, &car->rigiWheelBefore})
    EXPECT_EQ((*body)->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_NEAR(o->transform().position().x, 0, 1e-4f) << "standing";
  // Despite its name, carRun is the motor's audio player and not a flag: false here means that
  // none has been taken yet.
  EXPECT_FALSE(car->carRun);

  car->SetRun(true);
  for (auto* body : {&car->rigiCar, &car->rigiWheelAfter, &car->rigiWheelBefore})
    EXPECT_EQ((*body)->bodyType(), RigidbodyType2D::Dynamic);
  ASSERT_TRUE(Plays(car->carRun.get(), DataGame::carRunSound));
  EXPECT_EQ(car->carRun->type, AudioManager::PlayingType::LoopedSound);
  // The car lets go of its own reference at the first hit, so this copy is needed to see what
  // became of the player.
  engine::Ref<AudioPlayer> motor = car->carRun;

  ASSERT_GE(StepUntil([&] { return !hits.empty(); }, 4), 0) << "drives into A";
  EXPECT_EQ(hits, std::vector<std::string>{"A"});
  EXPECT_EQ(motor->state, PlayingState::Stopped) << "silent after the first hit";
  EXPECT_FALSE(car->carRun);
  EXPECT_EQ(Playing(DataGame::carColisionSound).size(), 1u);
  EXPECT_FLOAT_EQ(Playing(DataGame::carColisionSound).front()->percentVolumeScale, 0.5f);

  // The freed motor player now serves another loop, which the next hit must not stop.
  engine::Ref<AudioPlayer> walk = AudioManager::Instance()->PlayLooppedSound(DataGame::walkSound, 1, 0);
  ASSERT_EQ(walk.get(), motor.get());

  // The same person touched again is not reported twice.
  a->SetActive(true);
  engine::Collision2D again;
  again.otherObject = engine::Ref<Object>(a);
  again.otherTag = "CanCollionCar";
  // The car remembers people by instance id, so the hand-made contact must carry A's real id to
  // count as the same person.
  again.otherInstanceId = a->GetInstanceID();
  car->OnCollisionEnter2D(again);
  a->SetActive(false);

  ASSERT_GE(StepUntil([&] { return hits.size() == 2; }, 4), 0) << "drives on into B";
  // A second report of A would have ended the wait above with {"A", "A"}, so this also settles the
  // repeated contact.
  EXPECT_EQ(hits, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(car->listCollioned, (std::vector<int>{a->GetInstanceID(), b->GetInstanceID()}));
  EXPECT_TRUE(Plays(walk.get(), DataGame::walkSound));

  ASSERT_GE(StepUntil([&] { return deaths > 0; }, 4), 0) << "reaches the Dead trigger";
  EXPECT_GT(o->transform().position().y, 0.3f) << "on its wheels";
  EXPECT_EQ(Playing(DataGame::carExplosiveSound).size(), 1u);
  const auto deadBoy = Playing(DataGame::deadBoySound);
  ASSERT_EQ(deadBoy.size(), 1u) << "the delayed scream is under way";
  EXPECT_FLOAT_EQ(deadBoy.front()->percentVolumeScale, 0.8f);
  EXPECT_TRUE(Plays(walk.get(), DataGame::walkSound));

  // Every entry counts.
  engine::Collision2D dead;
  dead.otherObject = engine::Ref<Object>(deadZone);
  dead.otherTag = "Dead";
  car->OnTriggerEnter2D(dead);
  // The zone is not remembered as a person is, so a repeated entry is reported again. A total of
  // exactly 2 also shows that driving in had reported it once.
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(hits.size(), 2u);
}

TEST_F(CarTest, PhysicsCarKeepsOneMotorLoopAndTakesItAlong) {
  Object* o = LoadPrefab("CarPhysic");
  auto* car = o->GetComponent<CarPhysicScript>();
  Frames(1);
  car->SetRun(true);
  car->SetRun(true);  // started twice: still one loop
  EXPECT_EQ(Playing(DataGame::carRunSound).size(), 1u);
  // Stopping changes the bodies back but keeps the player in carRun, which is why the motor can
  // still be read from there.
  car->SetRun(false);  // standing again leaves the sound alone
  EXPECT_EQ(car->rigiCar->bodyType(), RigidbodyType2D::Kinematic);
  engine::Ref<AudioPlayer> motor = car->carRun;
  EXPECT_TRUE(Plays(motor.get(), DataGame::carRunSound));
  world().Destroy(o);
  Frames(1);
  EXPECT_TRUE(Playing(DataGame::carRunSound).empty()) << "gone with the car";
}

// The masks cover the lamps, so a lamp is lit when its mask is inactive, and the checks below
// negate activeSelf for that reason.
TEST_F(CarTest, TrafficLightShowsOnlyTheLastNamedLamp) {
  auto* light = LoadPrefab("TrafficLights")->GetComponent<TrafficLights>();
  ASSERT_TRUE(light && light->maskRed && light->maskYellow && light->maskGreen);
  struct Case {
    std::vector<void (TrafficLights::*)()> calls;
    bool red, yellow, green;  // lamp lit
  };
  // All rows run on the same light, so each starts from the lamp the previous one left on. The
  // last row names yellow twice to show that a call sets the lamp and does not toggle it.
  const std::vector<Case> cases = {
      {{&TrafficLights::TurnOnRed}, true, false, false},
      {{&TrafficLights::TurnOnRed, &TrafficLights::TurnOnGreen}, false, false, true},
      {{&TrafficLights::TurnOnGreen, &TrafficLights::TurnOnYellow}, false, true, false},
      {{&TrafficLights::TurnOnYellow, &TrafficLights::TurnOnYellow}, false, true, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    for (auto call : cases[i].calls) (light->*call)();
    EXPECT_EQ(!light->maskRed->activeSelf(), cases[i].red);
    EXPECT_EQ(!light->maskYellow->activeSelf(), cases[i].yellow);
    EXPECT_EQ(!light->maskGreen->activeSelf(), cases[i].green);
  }
}

// The sizes are written out here and not read from the prefabs, so changing a sprite's size means
// changing its row as well.
TEST_F(CarTest, PropArtResolvesAtItsColliderSizes) {
  struct Case {
    const char* name;
    engine::Vec2 size;  // world units
  };
  const std::vector<Case> cases = {{"props/CarBody", {3, 1.3f}},       {"props/Wheel", {0.8f, 0.8f}},
                                   {"props/HeadLightBeam", {2.2f, 0.9f}}, {"props/HeadLightLit", {0.3f, 0.3f}},
                                   {"props/TrafficLight", {0.8f, 3}},     {"props/LampCover", {0.52f, 0.52f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sprite = engine::Sprites::Get(c.name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_NEAR(sprite->size().x, c.size.x, 1e-3f);
    EXPECT_NEAR(sprite->size().y, c.size.y, 1e-3f);
  }
}
