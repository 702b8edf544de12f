#pragma once
// Life story level 4, the litterer and the can: two men sit on chairs; a third walks in drinking
// and tosses the empty can onto the pavement. The left man walks over and tells him off; the
// drinker kicks him dead, and the right man gets angry (the question). Then the right man picks the
// can up and throws it at the drinker's head: the drinker dies.
#include "engine/anim/AnimationState.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/actors/HumanNormal.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class LifeStoryChap1Stage4 : public ChapStageBase {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3, Step5 = 4 };

  /// The drinker; kicks the left man, dies after Play.
  engine::Ref<HumanNormal> normalHumanDrink;
  /// The seated man who complains; dies before the question.
  engine::Ref<HumanNormal> normalHumanChairLeft;
  /// The seated man who throws the can.
  engine::Ref<HumanNormal> normalHumanChairRight;
  /// Where the drinker stops (x); its y is the standing line of the others.
  engine::Ref<engine::Object> pointDrinkMove;
  /// The thrown can's target, on the drinker's head.
  engine::Ref<engine::Object> pointHeadHumanDrink;
  /// The right man's hand; the can rides here while held.
  engine::Ref<engine::Object> handChairRightHuman;
  /// The can, inactive until the drinker tosses it.
  engine::Ref<engine::Object> softDrink;
  /// The can's body, added at the toss and kept.
  engine::Ref<engine::Rigidbody2D> rigiSoftDrink;
  engine::Ref<AudioPlayer> soundWalk;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalHumanDrink", &LifeStoryChap1Stage4::normalHumanDrink, engine::Required);
    f.Add("normalHumanChairLeft", &LifeStoryChap1Stage4::normalHumanChairLeft, engine::Required);
    f.Add("normalHumanChairRight", &LifeStoryChap1Stage4::normalHumanChairRight, engine::Required);
    f.Add("pointDrinkMove", &LifeStoryChap1Stage4::pointDrinkMove, engine::Required);
    f.Add("pointHeadHumanDrink", &LifeStoryChap1Stage4::pointHeadHumanDrink, engine::Required);
    f.Add("handChairRightHuman", &LifeStoryChap1Stage4::handChairRightHuman, engine::Required);
    f.Add("softDrink", &LifeStoryChap1Stage4::softDrink, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  /// The drinker's toss: the can leaves his hand onto the pavement.
  void TossCan();
  /// The drinker's kick lands: the left man dies, knocked back; the question follows.
  void KickLands();
  void PickUp(engine::TrackEntry trackEntry, const engine::AnimationEvent& e);
  /// The can reaches the drinker's head: he dies and the story ends.
  void CanHits();
};
