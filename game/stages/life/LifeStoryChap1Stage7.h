#pragma once
// Life story level 7, the queue jumper at the shop: a first buyer is served and leaves; a man walks
// up, pokes out his tongue and talks his way in; the queue moves up, the next buyer is frowned at
// and steps back, and the queue jumper takes his place and his drink (the question). Then the
// seller fetches a gun and shoots the queue jumper; the queue smiles.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanNormal.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class LifeStoryChap1Stage7 : public ChapStageBase {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3 };

  /// Behind the counter; shoots.
  engine::Ref<HumanNormal> humanNormalSeller;
  /// The queue jumper; the victim.
  engine::Ref<HumanNormal> humanNormalOffenders;
  /// The first buyer, served and gone.
  engine::Ref<HumanNormal> humanNormalBuyer1;
  /// The queue, children of groupBuyer.
  engine::Ref<HumanNormal> humanNormalBuyer2;
  engine::Ref<HumanNormal> humanNormalBuyer3;
  engine::Ref<HumanNormal> humanNormalBuyer4;
  /// The serving place at the counter (x).
  engine::Ref<engine::Object> pointGetSoftDrink;
  /// Where the first buyer leaves to, and where buyer 2 steps back to (x).
  engine::Ref<engine::Object> pointMoveOut;
  engine::Ref<engine::Object> pointMoveBack;
  /// Off screen, where the seller fetches the gun, and where he comes back to shoot (x).
  engine::Ref<engine::Object> pointMoveOutSeller;
  engine::Ref<engine::Object> pointMoveInSeller;
  /// The queue's parent: it moves as one.
  engine::Ref<engine::Object> groupBuyer;
  /// The first buyer's drink, hidden until he is served.
  engine::Ref<engine::Object> softDrinkBuyer1;
  /// At the seller's gun, inactive until the shot.
  engine::Ref<engine::Object> bullet;
  engine::Ref<AudioPlayer> soundWalk;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalSeller", &LifeStoryChap1Stage7::humanNormalSeller, engine::Required);
    f.Add("humanNormalOffenders", &LifeStoryChap1Stage7::humanNormalOffenders, engine::Required);
    f.Add("humanNormalBuyer1", &LifeStoryChap1Stage7::humanNormalBuyer1, engine::Required);
    f.Add("humanNormalBuyer2", &LifeStoryChap1Stage7::humanNormalBuyer2, engine::Required);
    f.Add("humanNormalBuyer3", &LifeStoryChap1Stage7::humanNormalBuyer3, engine::Required);
    f.Add("humanNormalBuyer4", &LifeStoryChap1Stage7::humanNormalBuyer4, engine::Required);
    f.Add("pointGetSoftDrink", &LifeStoryChap1Stage7::pointGetSoftDrink, engine::Required);
    f.Add("pointMoveOut", &LifeStoryChap1Stage7::pointMoveOut, engine::Required);
    f.Add("pointMoveBack", &LifeStoryChap1Stage7::pointMoveBack, engine::Required);
    f.Add("pointMoveOutSeller", &LifeStoryChap1Stage7::pointMoveOutSeller, engine::Required);
    f.Add("pointMoveInSeller", &LifeStoryChap1Stage7::pointMoveInSeller, engine::Required);
    f.Add("groupBuyer", &LifeStoryChap1Stage7::groupBuyer, engine::Required);
    f.Add("softDrinkBuyer1", &LifeStoryChap1Stage7::softDrinkBuyer1, engine::Required);
    f.Add("bullet", &LifeStoryChap1Stage7::bullet, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  /// Buyers 2 to 4 play `animation` looped.
  void Queue(const char* animation);
  /// The seller's shot: the bullet reaches the queue jumper, who dies knocked back.
  void Shoot();
};
