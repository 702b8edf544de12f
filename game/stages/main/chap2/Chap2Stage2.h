#pragma once
// Main story, chapter 2 stage 2: the sword drill. A Spartan sword master drills three students:
// three times he turns and slashes and they copy him, but the third, up on the higher ground,
// always faces the other way and grins. After the third drill the master is angry (the question,
// "Who Die First ?"); after Play he runs up to the third student and slashes him dead.
#include <functional>
#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanSword.h"
#include "game/actors/HumanSwordSparta.h"
#include "game/stages/main/chap2/SpartaStageBase.h"

class Chap2Stage2 : public SpartaStageBase {
 public:
  /// Step4 is the question step; Step5 runs after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5 };

  engine::Ref<HumanSwordSparta> humanSwordMaster;
  engine::Ref<HumanSword> humanSword1;
  engine::Ref<HumanSword> humanSword2;
  /// The student who dies.
  engine::Ref<HumanSword> humanSword3;
  /// The master's first stop on his run (x).
  engine::Ref<engine::Object> position1;
  /// The third student's place: its y is the height the master climbs to, its x where he stops.
  engine::Ref<engine::Object> position2;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanSwordMaster", &Chap2Stage2::humanSwordMaster, engine::Required);
    f.Add("humanSword1", &Chap2Stage2::humanSword1, engine::Required);
    f.Add("humanSword2", &Chap2Stage2::humanSword2, engine::Required);
    f.Add("humanSword3", &Chap2Stage2::humanSword3, engine::Required);
    f.Add("position1", &Chap2Stage2::position1, engine::Required);
    f.Add("position2", &Chap2Stage2::position2, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  /// One drill: after `wait` the master turns to `master` and slashes; when his slash completes
  /// the students turn (a student without a scale keeps his) and swing once; when the first
  /// student's swing first completes, `reaction`, and 2 s later `ending`.
  struct Drill {
    float wait;
    engine::Vec3 master;
    std::optional<engine::Vec3> students[3];
    std::function<void()> reaction;
    std::function<void()> ending;
  };

  engine::Routine RunStep();
  void SetUp();
  void RunDrill(const Drill& drill);
  /// The master's grumble and the third student's grin of the first two drills.
  void GrumbleAndGrin();
  void MasterKillsTheThird();
};
