#pragma once
// Main story, chapter 3 stage 10, the last main level: the ring against the dragon. The shield
// stops the dragon's ground fire (the question, "Who won ?"); after Play the dragon flies without
// fire, the king raises his ring and the three men vanish. The dragon lands and searches; the
// invisible swordsman sneaks up and slays it, and two more men run in to cheer: the men win.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/HumanNormal.h"
#include "game/stages/main/chap3/DragonShieldStage.h"

class Chap3Stage10 : public DragonShieldStage {
 public:
  /// Step1 is the question step; Step2 is empty; Step2 to Step4 run after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4 };

  /// The two men who run in at the end.
  engine::Ref<HumanNormal> humanNormal1;
  engine::Ref<HumanNormal> humanNormal2;
  /// Their parent.
  engine::Ref<engine::Object> groupCharacterNormalHuman;
  /// Where the landed dragon ends its search; the swordsman's and the late men's targets are
  /// placed from its x.
  engine::Ref<engine::Object> pointMoveDragon;
  /// Where the landed dragon walks back to look.
  engine::Ref<engine::Object> pointMoveDragonBackCheck;
  /// The ring; its alpha shows whether it is in use.
  engine::Ref<engine::SpriteRenderer> ring;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    DragonShieldStage::DescribeFields(f);
    f.Add("humanNormal1", &Chap3Stage10::humanNormal1, engine::Required);
    f.Add("humanNormal2", &Chap3Stage10::humanNormal2, engine::Required);
    f.Add("groupCharacterNormalHuman", &Chap3Stage10::groupCharacterNormalHuman, engine::Required);
    f.Add("pointMoveDragon", &Chap3Stage10::pointMoveDragon, engine::Required);
    f.Add("pointMoveDragonBackCheck", &Chap3Stage10::pointMoveDragonBackCheck, engine::Required);
    f.Add("ring", &Chap3Stage10::ring, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// The flight's per-point callback: the ring at point 1; the landing and the search at the last.
  void CallMovedDragon(int point);

 private:
  engine::Routine RunStep();

  void TheSearch();
  void TheInvisibleBlow();

  /// The three men hidden (alpha 0.2) or shown again.
  void HideMen(bool hidden);
};
