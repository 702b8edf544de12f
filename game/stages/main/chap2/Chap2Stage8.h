#pragma once
// Main story, chapter 2 stage 8: the betrayal and the ambush. The Spartan king mocks a creature who
// asks to join him; the creature walks off and, after a flash cut to the Persian camp, betrays the
// Spartans' path to the Persian king. The camera rides with him to a mountain pass, the Persians
// follow and their two archers hide behind the rocks. The Spartans march in and the question is
// asked ("Who won ?"); after Play the hidden archers shoot two swordsmen dead and the Spartan king
// and the last swordsman flee: the Persians win.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/GollumScript.h"
#include "game/actors/HumanBow.h"
#include "game/actors/HumanKingSparta.h"
#include "game/actors/HumanSwordSparta.h"
#include "game/actors/PersianKing.h"
#include "game/actors/PersianSlave.h"
#include "game/stages/main/chap2/PersianWarStage.h"

class Chap2Stage8 : public PersianWarStage {
 public:
  /// Step3 is empty; Step6 is the question step.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6, Step7 };

  engine::Ref<HumanSwordSparta> swordSpartaLeft;
  engine::Ref<HumanSwordSparta> swordSpartaCenter;
  engine::Ref<HumanSwordSparta> swordSpartaRight;
  engine::Ref<HumanKingSparta> kingSparta;
  engine::Ref<GollumScript> gollum;
  engine::Ref<HumanBow> archerPersianLeft;
  engine::Ref<HumanBow> archerPersianRight;
  engine::Ref<PersianSlave> persianSlaveLeft;
  engine::Ref<PersianSlave> persianSlaveRight;
  engine::Ref<PersianKing> persianKing;
  /// Parent of the four Spartans, moved as one in Step6.
  engine::Ref<engine::Object> groupCharacterSparta;
  /// Parent of the Persian king, the bearers and the archers, moved as one in Step5.
  engine::Ref<engine::Object> groupCharacterPersian;
  /// Where the creature waits at the Persian camp.
  engine::Ref<engine::Object> pointGollumMoveOutScreen;
  /// The camera's x at the Persian camp.
  engine::Ref<engine::Object> pointCameraCenterStep2;
  /// Where the creature stops at the pass (x); the Persians stop 3 beyond.
  engine::Ref<engine::Object> pointGolemMoveToMountain;
  /// Where the creature leaves the pass (x); where the Spartans come in and flee to.
  engine::Ref<engine::Object> pointGolemMoveToMountainOut;
  /// The archers' hiding places.
  engine::Ref<engine::Object> pointArcherLeft;
  engine::Ref<engine::Object> pointArcherRight;
  /// Where the Spartans' group stops (x).
  engine::Ref<engine::Object> pointCharacterSpartaMoveInStep6;
  /// Where the archers walk before hiding (x).
  engine::Ref<engine::Object> pointCharacterArcherPersianHide;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("swordSpartaLeft", &Chap2Stage8::swordSpartaLeft, engine::Required);
    f.Add("swordSpartaCenter", &Chap2Stage8::swordSpartaCenter, engine::Required);
    f.Add("swordSpartaRight", &Chap2Stage8::swordSpartaRight, engine::Required);
    f.Add("kingSparta", &Chap2Stage8::kingSparta, engine::Required);
    f.Add("gollum", &Chap2Stage8::gollum, engine::Required);
    f.Add("archerPersianLeft", &Chap2Stage8::archerPersianLeft, engine::Required);
    f.Add("archerPersianRight", &Chap2Stage8::archerPersianRight, engine::Required);
    f.Add("persianSlaveLeft", &Chap2Stage8::persianSlaveLeft, engine::Required);
    f.Add("persianSlaveRight", &Chap2Stage8::persianSlaveRight, engine::Required);
    f.Add("persianKing", &Chap2Stage8::persianKing, engine::Required);
    f.Add("groupCharacterSparta", &Chap2Stage8::groupCharacterSparta, engine::Required);
    f.Add("groupCharacterPersian", &Chap2Stage8::groupCharacterPersian, engine::Required);
    f.Add("pointGollumMoveOutScreen", &Chap2Stage8::pointGollumMoveOutScreen, engine::Required);
    f.Add("pointCameraCenterStep2", &Chap2Stage8::pointCameraCenterStep2, engine::Required);
    f.Add("pointGolemMoveToMountain", &Chap2Stage8::pointGolemMoveToMountain, engine::Required);
    f.Add("pointGolemMoveToMountainOut", &Chap2Stage8::pointGolemMoveToMountainOut, engine::Required);
    f.Add("pointArcherLeft", &Chap2Stage8::pointArcherLeft, engine::Required);
    f.Add("pointArcherRight", &Chap2Stage8::pointArcherRight, engine::Required);
    f.Add("pointCharacterSpartaMoveInStep6", &Chap2Stage8::pointCharacterSpartaMoveInStep6, engine::Required);
    f.Add("pointCharacterArcherPersianHide", &Chap2Stage8::pointCharacterArcherPersianHide, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void Refusal();
  void FlashCut();
  void Betrayal();
  void MarchToThePass();
  void SpartansMarchIn();
  void Ambush();

  /// Bubble, talk sound, 250 x 95 unless given.
  void Say(CharacterBase& who, const char* text, float width = kBubbleWidth, float height = kBubbleHeight);
  /// One archer's "Bow_Attack" then "Idle"; at the release an arrow at `victim`, who dies where it
  /// lands.
  void ShootDead(HumanBow& archer, HumanSwordSparta& victim);
};
