#pragma once
// Life story level 10, the stolen seat: a girl and a man sit side by side; a man walks up and
// waits near them, then a limping man arrives and the girl gives him her seat; the first man takes
// it and pokes out his tongue (the question). Then the girl kicks the seat-taker dead and the
// limping man sits down at last.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanPrincess.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class LifeStoryChap1Stage10 : public ChapStageBase {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3 };

  /// Seated on the left; looks on.
  engine::Ref<HumanNormal> humanNormalSitLeft;
  /// Gives up her seat, then kicks.
  engine::Ref<HumanPrincess> humanNormalGirl;
  /// The seat-taker; the victim.
  engine::Ref<HumanNormal> humanNormalLeft;
  /// The limping man.
  engine::Ref<HumanNormal> humanNormalRight;
  /// Where the girl steps aside to; its y is also the floor line the seat-taker is knocked onto.
  engine::Ref<engine::Object> pointGirlMoveGiveWayTo;
  /// The girl's seat: whoever sits in it is placed here.
  engine::Ref<engine::Object> pointGirlSit;
  engine::Ref<AudioPlayer> soundWalk;
  engine::Ref<AudioPlayer> soundWalkHurt;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalSitLeft", &LifeStoryChap1Stage10::humanNormalSitLeft, engine::Required);
    f.Add("humanNormalGirl", &LifeStoryChap1Stage10::humanNormalGirl, engine::Required);
    f.Add("humanNormalLeft", &LifeStoryChap1Stage10::humanNormalLeft, engine::Required);
    f.Add("humanNormalRight", &LifeStoryChap1Stage10::humanNormalRight, engine::Required);
    f.Add("pointGirlMoveGiveWayTo", &LifeStoryChap1Stage10::pointGirlMoveGiveWayTo, engine::Required);
    f.Add("pointGirlSit", &LifeStoryChap1Stage10::pointGirlSit, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  /// The girl's kick lands: the seat-taker dies, knocked onto the floor line.
  void KickLands();
  /// `man` sits down in the girl's seat, facing left.
  void SitInSeat(HumanNormal& man);
};
