#pragma once
// Main story, chapter 3 stage 2: the elves' feast. A hurt king and his three men trudge along a
// mountain road; the elf king on his horse and three elves invite them ("Follow Me"). A flash cuts
// to the elves' place: the humans feast, then pester two elf women, who flee, and chase them. A
// second flash puts everyone back with the elves angry (the question, "Who Die First ?"); after Play
// the elf king gives an order and an elf kicks the human king dead: the king dies first.
#include <array>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/ElfKing.h"
#include "game/actors/ElfNormal.h"
#include "game/actors/ElfWoman.h"
#include "game/actors/HorseScript.h"
#include "game/actors/HumanKing.h"
#include "game/actors/HumanNormal.h"
#include "game/core/AudioPlayer.h"
#include "game/stages/main/chap3/Chap3StageBase.h"

class Chap3Stage2 : public Chap3StageBase {
 public:
  /// Step6 and Step7 are empty; Step8 is the question step; Step9 the only step after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6, Step7, Step8, Step9 };

  engine::Ref<HumanKing> normalKing;
  engine::Ref<HumanNormal> normalHuman1;
  engine::Ref<HumanNormal> normalHuman2;
  engine::Ref<HumanNormal> normalHuman3;
  engine::Ref<HorseScript> horse;
  /// Rides the horse (a child of it).
  engine::Ref<ElfKing> elfKing;
  /// elfHuman1 is the one who kicks.
  engine::Ref<ElfNormal> elfHuman1;
  engine::Ref<ElfNormal> elfHuman2;
  engine::Ref<ElfNormal> elfHuman3;
  engine::Ref<ElfWoman> elfWoman1;
  engine::Ref<ElfWoman> elfWoman2;
  /// Parent of the king and his men.
  engine::Ref<engine::Object> groupNormals;
  /// Parent of the horse and the three elves.
  engine::Ref<engine::Object> groupElfs;
  /// The backdrop that scrolls while the humans trudge.
  engine::Ref<engine::Object> mountain;
  engine::Ref<engine::Object> pointElftsMoveInS1;
  engine::Ref<engine::Object> pointElftsMoveInS2;
  engine::Ref<engine::Object> pointNormalMoveTableFood;
  engine::Ref<engine::Object> pointNormalMoveTableCamera;
  /// The feast places of the king and of men 1 to 3.
  engine::Ref<engine::Object> pointTable1;
  engine::Ref<engine::Object> pointTable2;
  engine::Ref<engine::Object> pointTable3;
  engine::Ref<engine::Object> pointTable4;
  /// Where each elf woman stops; the pestering places.
  engine::Ref<engine::Object> pointElfWoman1;
  engine::Ref<engine::Object> pointElfWoman2;
  /// Where the chase leads.
  engine::Ref<engine::Object> pointElfWomanMoveOutScreen;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalKing", &Chap3Stage2::normalKing, engine::Required);
    f.Add("normalHuman1", &Chap3Stage2::normalHuman1, engine::Required);
    f.Add("normalHuman2", &Chap3Stage2::normalHuman2, engine::Required);
    f.Add("normalHuman3", &Chap3Stage2::normalHuman3, engine::Required);
    f.Add("horse", &Chap3Stage2::horse, engine::Required);
    f.Add("elfKing", &Chap3Stage2::elfKing, engine::Required);
    f.Add("elfHuman1", &Chap3Stage2::elfHuman1, engine::Required);
    f.Add("elfHuman2", &Chap3Stage2::elfHuman2, engine::Required);
    f.Add("elfHuman3", &Chap3Stage2::elfHuman3, engine::Required);
    f.Add("elfWoman1", &Chap3Stage2::elfWoman1, engine::Required);
    f.Add("elfWoman2", &Chap3Stage2::elfWoman2, engine::Required);
    f.Add("groupNormals", &Chap3Stage2::groupNormals, engine::Required);
    f.Add("groupElfs", &Chap3Stage2::groupElfs, engine::Required);
    f.Add("mountain", &Chap3Stage2::mountain, engine::Required);
    f.Add("pointElftsMoveInS1", &Chap3Stage2::pointElftsMoveInS1, engine::Required);
    f.Add("pointElftsMoveInS2", &Chap3Stage2::pointElftsMoveInS2, engine::Required);
    f.Add("pointNormalMoveTableFood", &Chap3Stage2::pointNormalMoveTableFood, engine::Required);
    f.Add("pointNormalMoveTableCamera", &Chap3Stage2::pointNormalMoveTableCamera, engine::Required);
    f.Add("pointTable1", &Chap3Stage2::pointTable1, engine::Required);
    f.Add("pointTable2", &Chap3Stage2::pointTable2, engine::Required);
    f.Add("pointTable3", &Chap3Stage2::pointTable3, engine::Required);
    f.Add("pointTable4", &Chap3Stage2::pointTable4, engine::Required);
    f.Add("pointElfWoman1", &Chap3Stage2::pointElfWoman1, engine::Required);
    f.Add("pointElfWoman2", &Chap3Stage2::pointElfWoman2, engine::Required);
    f.Add("pointElfWomanMoveOutScreen", &Chap3Stage2::pointElfWomanMoveOutScreen, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void TheMeeting();
  void TheInvitation();
  void TheFirstCut();
  void ToTheTables();
  void FeastAndChase();
  void TheSecondCut();
  void TheKick();

  /// The king and his three men, in that order.
  std::array<CharacterBase*, 4> Humans() const;
  /// The three elves.
  std::array<CharacterBase*, 3> Elves() const;
  /// The horse plays `animation` looped, the elf king rides, the elves play `animation` looped.
  void ElfPose(const char* animation);

  /// The looped step sounds the steps keep (each stopped by the step that started it).
  engine::Ref<AudioPlayer> walkHurtSound_;
  engine::Ref<AudioPlayer> runSound_;
};
