#pragma once
// Main story, chapter 3 stage 8: the shield and the dragon's fire. The shield stops the dragon's
// ground fire (the question, "Who won ?"); after Play the dragon flies over breathing fire from
// above, every man the flames touch flees burning, and it lands: the dragon wins.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/stages/main/chap3/DragonShieldStage.h"

class Chap3Stage8 : public DragonShieldStage {
 public:
  /// Step1 is the question step; Step2 is empty; Step2 to Step4 run after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4 };

  /// The men's escape paths, each with its speed (world units per second).
  std::vector<engine::Ref<engine::Object>> pointsking;
  std::vector<engine::Ref<engine::Object>> pointsHumanSword;
  std::vector<engine::Ref<engine::Object>> pointsHumanShield;
  float speedKing = 1;
  float speedHumanSword = 1;
  float speedHumanShield = 1;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    DragonShieldStage::DescribeFields(f);
    f.Add("pointsking", &Chap3Stage8::pointsking, engine::Required);
    f.Add("pointsHumanSword", &Chap3Stage8::pointsHumanSword, engine::Required);
    f.Add("pointsHumanShield", &Chap3Stage8::pointsHumanShield, engine::Required);
    f.Add("speedKing", &Chap3Stage8::speedKing);
    f.Add("speedHumanSword", &Chap3Stage8::speedHumanSword);
    f.Add("speedHumanShield", &Chap3Stage8::speedHumanShield);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// The flight's per-point callback: the fire lights at point 1; the dragon lands at the last.
  void CallMovedDragon(int point);
  /// The dragon's fire touched `oj`: the man it is flees burning along his own path.
  void CallAttack(engine::Object* oj);

 private:
  engine::Routine RunStep();

  void TheFieryFlight();
};
