#include "game/stages/love/LoveStoryChap1Stage5.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LoveStoryChap1Stage5, "LoveStoryChap1Stage5")

namespace {

void SetSmoke(const engine::Ref<engine::ParticleSystem>& smoke, bool on) {
  if (!smoke) return;
  if (on) smoke->Play();
  else smoke->Stop();
}

}  // namespace

void LoveStoryChap1Stage5::OnCreate() {
  BikeCarStage::OnCreate();
  stepAction = StepAction::Step1;
}

void LoveStoryChap1Stage5::OnStart() {
  BikeCarStage::OnStart();
  SetChapStageOnCast(normalHumanShip.get());
  StartRoutine(RunStep());
}

void LoveStoryChap1Stage5::SetDataStart() {
  BikeCarStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine LoveStoryChap1Stage5::RunStep() {
  isRunningStep = true;
  if (!HasCast() || !normalHumanShip || !ship || !pointMoveCamera || !pointMoveBeforeShip || !pointMoveOnShip ||
      !pointSetGirlOnShip || !pointMoveShip || !pointMoveBikeIn || !pointMoveCamera1 || !pointMoveCarOut || !cameraGame)
    co_return;  // a broken scene: nothing to tell
  switch (stepAction) {
    case StepAction::Step1: RideAndTheCar(); break;
    case StepAction::Step2: isRunningStep = false; break;  // empty
    case StepAction::Step3: GirlGetsIntoTheCar(); break;
    case StepAction::Step4: ToTheWaterfront(); break;
    case StepAction::Step5: GirlBoardsTheBoat(); break;
    case StepAction::Step6: TheChase(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

engine::Ref<engine::Object> LoveStoryChap1Stage5::Camera() const { return engine::Ref<engine::Object>(cameraGame->object()); }

// Step1: the couple rides in, the camera following; the car pulls up beside them and its driver
// winks (4.5 s).
void LoveStoryChap1Stage5::RideAndTheCar() {
  StartRiding();
  const engine::Ref<engine::Object> bike(bikeAnim->object());
  // A: the camera rides with the bike.
  GetSequence()
      .Append(engine::Tweens::MoveX(Camera(), X(bike), 0))
      .Append(engine::Tweens::MoveX(Camera(), X(pointMoveCamera1), 3))
      .Join(engine::Tweens::MoveX(bike, X(pointMoveBikeIn), 3))
      .AppendCallback([] {});
  // B: the car pulls up.
  GetSequence()
      .AppendInterval(1.7f)
      .AppendCallback([this] {
        carAnim->SetAnimation(0, rideCar, true);
        normalHumanCar->SetActionCharacter("Ride_Car", true);
        soundCarMove = Loop(DataGame::carRunSound);
        Effect(DataGame::carStopSound, {.delay = 0.5f});
      })
      .Append(engine::Tweens::MoveX(Car(), X(pointMoveCarIn), 1.3f))
      .AppendCallback([this] {
        SetSmoke(smokeCar, false);
        SetSmoke(smokeBike, false);
        if (soundCarMove) soundCarMove->Pause();
        if (soundMotorMove) soundMotorMove->Stop();
        carAnim->SetAnimation(0, idleCar, true);
        normalHumanGirl->TurnOnEmoji(CharacterEmoji::Love, 0.7f);
        bikeAnim->SetAnimation(0, idleBike, true);
        normalHumanCar->TurnOnEmoji(CharacterEmoji::Blink, 0);
      });
  After(4.5f, EndStep());
}

// Step3: the girl leaves the biker and sits in the car (3.5 s).
void LoveStoryChap1Stage5::GirlGetsIntoTheCar() {
  soundWalk = Loop(DataGame::walkSound);
  GirlWalksIntoTheCar([this] {
    if (soundWalk) soundWalk->Pause();
    normalHumanGirl->TurnOnEmoji(CharacterEmoji::Lovely, 0);
  });
}

// Step4: the car takes her to the waterfront, the camera following; the man on the boat winks
// (4.5 s).
void LoveStoryChap1Stage5::ToTheWaterfront() {
  normalHumanBike->TurnOnEmoji(CharacterEmoji::Sad, 0.3f);
  carAnim->transform().SetLocalScale({0.5f, 0.5f, 1});
  carAnim->SetAnimation(0, rideCar, true);
  if (soundCarMove) soundCarMove->UnPause();
  Effect(DataGame::carStopSound, {.delay = 2.5f});
  SetSmoke(smokeCar, true);
  GetSequence()
      .Append(engine::Tweens::MoveX(Car(), X(pointMoveCarOut), 3))
      .Join(engine::Tweens::MoveX(Camera(), X(pointMoveCamera), 3))
      .AppendCallback([this] {
        SetSmoke(smokeCar, false);
        if (soundCarMove) soundCarMove->Pause();
        carAnim->SetAnimation(0, idleCar, true);
        normalHumanShip->TurnOnEmoji(CharacterEmoji::Blink, 0);
        normalHumanGirl->TurnOnEmoji(CharacterEmoji::Love, 0.5f);
      })
      .AppendInterval(1.5f)
      .AppendCallback(EndStep());
}

// Step5: she gets out, walks up the gangway onto the boat and kisses its man; the man in the car is
// alarmed. The question at 4.5 s.
void LoveStoryChap1Stage5::GirlBoardsTheBoat() {
  HumanPrincess& girl = *normalHumanGirl;
  const engine::Ref<engine::Object> walker(girl.object());
  girl.SetActionCharacter("Walk", true);
  girl.SortId("Gameplay", 6);
  girl.object()->SetParent(object());
  girl.TurnOnEmoji(CharacterEmoji::Love, 0);
  normalHumanCar->TurnOnEmoji(CharacterEmoji::Alarm, 0.5f);
  if (soundWalk) soundWalk->UnPause();
  GetSequence()
      .Append(engine::Tweens::MoveY(walker, pointMoveBeforeShip->transform().position().y, 0))
      .Append(engine::Tweens::MoveX(walker, X(pointMoveBeforeShip), 1))
      .Append(engine::Tweens::Move(walker, pointMoveOnShip->transform().position(), 2))
      .AppendCallback([this] { normalHumanGirl->SortId("Gameplay", 2); })
      .Append(engine::Tweens::Move(walker, pointSetGirlOnShip->transform().position(), 1))
      .AppendCallback([this] {
        if (soundWalk) soundWalk->Stop();
        engine::Object* onBoard = normalHumanGirl->object();
        onBoard->transform().SetLocalScale({1, 1, 1});
        if (animShip) onBoard->SetParent(animShip.get());
        normalHumanGirl->SetActionCharacter("Kiss", true);
        normalHumanGirl->TurnOnEmoji(CharacterEmoji::Lovely, 0);
        onBoard->transform().SetLocalPosition(pointSetGirlOnShip->transform().localPosition());
      })
      .AppendInterval(0.5f)
      .AppendCallback([this] { QuestionStep(); });
}

// Step6: the boat sails off; the man in the car drives after it, off the quay, and dies 1.5 s after
// Play. The step stays open until ShowEnd frees it.
void LoveStoryChap1Stage5::TheChase() {
  const engine::Ref<AudioPlayer> boatSound = Loop(DataGame::boatMoveSound);
  GetSequence()
      .Append(engine::Tweens::MoveX(ship, X(ship) + 3, 0.5f))
      .AppendCallback([this] { ship->transform().SetLocalScale({-1, 1, 1}); })
      .Append(engine::Tweens::MoveX(ship, X(pointMoveShip), 2))
      .AppendCallback([boatSound] {
        if (boatSound) boatSound->Stop();
      });
  normalHumanCar->TurnOnEmoji(CharacterEmoji::Angry, 0);
  carAnim->SetAnimation(0, rideCar, true).SetTimeScale(1.3f);
  SetSmoke(smokeCar, true);
  if (soundCarMove) soundCarMove->UnPause();
  auto* body = carAnim->object()->AddComponent<engine::Rigidbody2D>();
  body->AddForce({800, 0});
  After(1.5f, [this] {
    Effect(DataGame::deadBoySound);
    // He dies in the water without a death routine of his own; the notice tells drivers so.
    if (normalHumanCar) normalHumanCar->NoticeDeath();
    ShowEnd();
    if (soundCarMove) soundCarMove->Stop();
  });
}
