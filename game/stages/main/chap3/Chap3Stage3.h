#pragma once
// Main story, chapter 3 stage 3: the hurt king's meal. A hurt king limps along with the camera on
// him, past a man who smiles at him, to a meal; he eats and drinks while the man fears and then
// grows angry (the question, "Who Die First ?"). After Play the man runs at the king and kicks him
// dead: the king dies first.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanKing.h"
#include "game/actors/HumanNormal.h"
#include "game/stages/main/chap3/Chap3StageBase.h"

class Chap3Stage3 : public Chap3StageBase {
 public:
  /// Step4 is the question step; Step5 the only step after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5 };

  /// The victim.
  engine::Ref<HumanKing> normalKing;
  /// The killer.
  engine::Ref<HumanNormal> normalHuman;
  /// Where the king's limp ends.
  engine::Ref<engine::Object> point1;
  /// Where his walk to the meal ends.
  engine::Ref<engine::Object> point2;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalKing", &Chap3Stage3::normalKing, engine::Required);
    f.Add("normalHuman", &Chap3Stage3::normalHuman, engine::Required);
    f.Add("point1", &Chap3Stage3::point1, engine::Required);
    f.Add("point2", &Chap3Stage3::point2, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void TheLimp();
  void ToTheMeal();
  void TheMeal();
  void TheAnger();
  void TheKick();
};
