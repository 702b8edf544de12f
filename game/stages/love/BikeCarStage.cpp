/*
 * Supplies the beats that the biker levels share: handing the stage to the cast, the couple's ride
 * and the girl's change into the car. StartRiding and GirlWalksIntoTheCar use the cast unchecked,
 * so HasCast must hold before they are called.
 */
#include "game/stages/love/BikeCarStage.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

bool BikeCarStage::HasCast() const {
  // The seat references are left out because the walk checks them itself where it uses them.
  return normalHumanBike && normalHumanCar && normalHumanGirl && carAnim && bikeAnim && pointMoveCarIn;
}

void BikeCarStage::SetChapStageOnCast(CharacterBase* more) {
  TakeCast(normalHumanBike, normalHumanCar, normalHumanGirl);
  if (more) more->SetChapStage(this);
}

void BikeCarStage::StartRiding() {
  bikeAnim->SetAnimation(0, rideBike, true);
  normalHumanBike->SetActionCharacter("Ride_Bike", true);
  normalHumanGirl->SetActionCharacter("Ride Horse", true);
  normalHumanBike->TurnOnEmoji(CharacterEmoji::Love, 0.5f);
  normalHumanGirl->TurnOnEmoji(CharacterEmoji::Lovely, 0);
  if (AudioManager* audio = AudioManager::Instance())
    soundMotorMove = engine::Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::moveMotoSound, 1, 0));
}

void BikeCarStage::GirlWalksIntoTheCar(std::function<void()> seated) {
  HumanPrincess& girl = *normalHumanGirl;
  girl.SetActionCharacter("Walk", true);
  girl.SortId("Gameplay", 6);
  // Taken from her former parent, so that its movement no longer carries her while she walks.
  girl.object()->SetParent(object());
  normalHumanBike->TurnOnEmoji(CharacterEmoji::Alarm, 0.5f);
  const engine::Ref<engine::Object> walker(girl.object());
  const engine::Vec3 in = pointMoveCarIn->transform().position();
  // The height is set at once and the walk takes 3 s, so the step ends at 3.5 s.
  GetSequence()
      .Append(engine::Tweens::MoveY(walker, in.y, 0))
      .Append(engine::Tweens::MoveX(walker, in.x, 3))
      .AppendCallback([this, seated] {
        // Runs before she is placed in the seat, so the callback still finds her under the stage.
        if (seated) seated();
        engine::Object* sitter = normalHumanGirl->object();
        // She sits facing the way the car drives.
        sitter->transform().SetLocalScale({1, 1, 1});
        if (sitInCar) sitter->SetParent(sitInCar.get());
        normalHumanGirl->SetActionCharacter("Sit_Down", true);
        // A local position counts from the parent, so this must follow SetParent.
        if (pointSitInCar) sitter->transform().SetLocalPosition(pointSitInCar->transform().localPosition());
        normalHumanGirl->SortId("Gameplay", 2);
      })
      .AppendInterval(0.5f)
      .AppendCallback(EndStep());
}
