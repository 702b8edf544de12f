#include "game/stages/love/LoveStoryChap1Stage3.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tweens.h"
#include "game/actors/CarManager.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LoveStoryChap1Stage3, "LoveStoryChap1Stage3")

void LoveStoryChap1Stage3::OnCreate() {
  BikeCarStage::OnCreate();
  stepAction = StepAction::Step1;
}

void LoveStoryChap1Stage3::OnStart() {
  BikeCarStage::OnStart();
  SetChapStageOnCast();
  StartRoutine(RunStep());
}

void LoveStoryChap1Stage3::SetDataStart() {
  BikeCarStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine LoveStoryChap1Stage3::RunStep() {
  isRunningStep = true;
  if (!HasCast() || !ground)
    co_return;  // a broken scene: nothing to tell
  switch (stepAction) {
    case StepAction::Step1: Riding(); break;
    case StepAction::Step2: CarPullsUp(); break;
    case StepAction::Step3: GirlChangesVehicles(); break;
    case StepAction::Step4: CarLeaves(); break;
    case StepAction::Step5: CarComesBack(); break;
    case StepAction::Step6: BikerLiftsHisBike(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step1: the couple rides along, the street scrolling by (3 s).
void LoveStoryChap1Stage3::Riding() {
  StartRiding();
  GetSequence().Append(engine::Tweens::MoveX(ground, X(ground) - 10, 3)).AppendCallback(EndStep());
}

// Step2: the car pulls up beside them and its driver winks; the girl is smitten (1.8 s).
void LoveStoryChap1Stage3::CarPullsUp() {
  carAnim->SetAnimation(0, rideCar, true);
  normalHumanCar->SetActionCharacter("Ride_Car", true);
  normalHumanCar->TurnOnEmoji(CharacterEmoji::Blink, 1);
  soundCarMove = Loop(DataGame::carRunSound);
  GetSequence()
      .Append(engine::Tweens::MoveX(Car(), X(pointMoveCarIn), 1.3f))
      .Join(engine::Tweens::MoveX(ground, X(ground) - 4, 1.3f))
      .AppendCallback([this] {
        if (soundCarMove) soundCarMove->Pause();
        if (soundMotorMove) soundMotorMove->Stop();
        carAnim->SetAnimation(0, idleCar, true);
        normalHumanGirl->TurnOnEmoji(CharacterEmoji::Love, 0);
        bikeAnim->SetAnimation(0, idleBike, true);
      })
      .AppendInterval(0.5f)
      .AppendCallback(EndStep());
}

// Step3: the girl gets off, walks to the car and sits in it (3.5 s).
void LoveStoryChap1Stage3::GirlChangesVehicles() {
  const engine::Ref<AudioPlayer> walk = Loop(DataGame::walkSound);
  GirlWalksIntoTheCar([walk] {
    if (walk) walk->Stop();
  });
}

// Step4: the car drives off with her; the biker is sad (2.3 s).
void LoveStoryChap1Stage3::CarLeaves() {
  normalHumanBike->TurnOnEmoji(CharacterEmoji::Sad, 0.3f);
  carAnim->transform().SetLocalScale({0.5f, 0.5f, 1});
  carAnim->SetAnimation(0, rideCar, true);
  if (soundCarMove) soundCarMove->UnPause();
  const float outX = pointMoveCarOut ? X(pointMoveCarOut) : X(Car());
  GetSequence()
      .Append(engine::Tweens::MoveX(Car(), outX, 1.3f))
      .AppendCallback([this] { carAnim->SetAnimation(0, idleCar, true); })  // the motor sound goes on
      .AppendInterval(1)
      .AppendCallback(EndStep());
}

// Step5: the car comes back, the man winks and flashes the lights; the biker is angry. The question
// at 2.5 s.
void LoveStoryChap1Stage3::CarComesBack() {
  carAnim->SetAnimation(0, rideCar, true);
  normalHumanCar->SetActionCharacter("Ride_Car", true);
  normalHumanCar->TurnOnEmoji(CharacterEmoji::Blink, 1);
  carAnim->transform().SetLocalScale({-0.5f, 0.5f, 1});
  GetSequence()
      .Append(engine::Tweens::MoveX(Car(), X(pointMoveCarIn) - 3, 1.5f))
      .AppendCallback([this] {
        if (soundCarMove) soundCarMove->Stop();
        carAnim->SetAnimation(0, idleCar, true);
        normalHumanBike->TurnOnEmoji(CharacterEmoji::Angry, 0.5f);
        bikeAnim->SetAnimation(0, idleBike, true);
        if (auto* lights = carAnim->object()->GetComponent<CarManager>()) lights->FlashLighCar(0, 0.65f);
      })
      .AppendInterval(1)
      .AppendCallback([this] { QuestionStep(); });
}

// Step6: the biker gets off and lifts his bike; the throw ends the story (see PickUpNormalHuman).
void LoveStoryChap1Stage3::BikerLiftsHisBike() {
  HumanNormal& biker = *normalHumanBike;
  biker.object()->SetParent(object());
  biker.SetActionCharacter("Idle", true);
  if (smokeBike) smokeBike->Stop();
  GetSequence()
      .Append(engine::Tweens::MoveY(Target(biker), At(pointMoveCarIn).y, 0))
      .AppendInterval(0.5f)
      .AppendCallback([this] {
        if (partHumanBike1) partHumanBike1->sortingOrder = 4;
        if (partHumanBike2) partHumanBike2->sortingOrder = 4;
        normalHumanBike->SetActionCharacter("Pick_Up", false)
            .OnEvent(*this, [this](engine::TrackEntry entry, const engine::AnimationEvent& e) { PickUpNormalHuman(entry, e); });
        normalHumanBike->AddActionCharacter("Idle", true, 0);
      });
}

void LoveStoryChap1Stage3::PickUpNormalHuman(engine::TrackEntry /*trackEntry*/, const engine::AnimationEvent& e) {
  engine::Object* bike = bikeAnim ? bikeAnim->object() : nullptr;
  if (!bike) return;
  if (e.name == "Hold") {
    if (handNormalBike) bike->SetParent(handNormalBike.get());
  } else if (e.name == "Throw") {
    // The scene gives the car's body a mass of 40 against the bike's 1, so the hit shoves the car
    // along with its riders instead of flinging it off the screen.
    if (carAnim)
      if (auto* carBody = carAnim->object()->GetComponent<engine::Rigidbody2D>())
        carBody->SetBodyType(engine::RigidbodyType2D::Dynamic);
    bike->SetParent(object());
    auto* body = bike->AddComponent<engine::Rigidbody2D>();
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
    body->AddForce({3000, 0});
    Effect(DataGame::hitSound);
    After(0.2f, [this] {
      Effect(DataGame::fireExplosionSound);
      // The death routines play the man's and the girl's death sounds, in that order.
      if (normalHumanCar) DeathRoutine(*normalHumanCar, DataGame::deadBoySound);
      if (normalHumanGirl) DeathRoutine(*normalHumanGirl, DataGame::deadGirl2Sound);
      ShowEnd();
    });
  }
  // "Rotation" and any other event: nothing.
}
