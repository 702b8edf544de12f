#pragma once
// Main story, chapter 2 stage 1: the tribute and the pit. The Spartan king, his queen and two
// swordsmen walk along past the tower; a Persian emissary with two guards comes to meet them. He
// demands a bag of gold and a diamond, which two carriers bring to his guards, and then the queen.
// The king calls him outside; at the pit (the question, "Who won ?") the king shouts "This is
// Sparta" and kicks him: the emissary knocks his guards along and all three fall in. The king wins.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/Emissary.h"
#include "game/actors/HumanKingSparta.h"
#include "game/actors/HumanNormalSparta.h"
#include "game/actors/HumanQueenSparta.h"
#include "game/actors/HumanSwordPersian.h"
#include "game/actors/HumanSwordSparta.h"
#include "game/core/AudioPlayer.h"
#include "game/stages/main/chap2/SpartaStageBase.h"

class Chap2Stage1 : public SpartaStageBase {
 public:
  /// Step2 is empty; Step6 is the question step; Step7 runs after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6, Step7 };

  engine::Ref<HumanSwordSparta> humanSwordSparta1;
  engine::Ref<HumanSwordSparta> humanSwordSparta2;
  engine::Ref<HumanQueenSparta> queenSparta;
  engine::Ref<HumanKingSparta> kingSparta;
  engine::Ref<Emissary> emissary;
  engine::Ref<HumanSwordPersian> humanSwordPerian1;
  engine::Ref<HumanSwordPersian> humanSwordPerian2;
  /// The carriers of the tribute.
  engine::Ref<HumanNormalSparta> humanNormalSparta1;
  engine::Ref<HumanNormalSparta> humanNormalSparta2;
  engine::Ref<engine::Object> diamond;
  engine::Ref<engine::Object> goldenBag;
  /// The guards' hands that take the diamond and the bag.
  engine::Ref<engine::Object> handHumanSwordPerian1;
  engine::Ref<engine::Object> handHumanSwordPerian2;
  /// The background tower that scrolls by while the party walks.
  engine::Ref<engine::Object> towerOj;
  engine::Ref<engine::Object> pointMoveKingInScene;
  engine::Ref<engine::Object> pointMoveMonterInScene;
  /// The king's and the emissary's places at the pit.
  engine::Ref<engine::Object> pointMoveKingInScene2;
  engine::Ref<engine::Object> pointMoveMonterInScene2;
  /// The pit's edge and its bottom.
  engine::Ref<engine::Object> pointMovePit;
  engine::Ref<engine::Object> pointMovePitDown;
  engine::Ref<engine::Object> pointMoveNormalSpartaOut;
  /// Looped players kept across steps (set by the steps that start them).
  engine::Ref<AudioPlayer> soundTalk;
  engine::Ref<AudioPlayer> soundWalk;
  engine::Ref<AudioPlayer> soundRun;
  StepAction stepAction = StepAction::Step1;

  /// The camera's x at the pit.
  static constexpr float kCameraPitX = 19.2f;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanSwordSparta1", &Chap2Stage1::humanSwordSparta1, engine::Required);
    f.Add("humanSwordSparta2", &Chap2Stage1::humanSwordSparta2, engine::Required);
    f.Add("queenSparta", &Chap2Stage1::queenSparta, engine::Required);
    f.Add("kingSparta", &Chap2Stage1::kingSparta, engine::Required);
    f.Add("emissary", &Chap2Stage1::emissary, engine::Required);
    f.Add("humanSwordPerian1", &Chap2Stage1::humanSwordPerian1, engine::Required);
    f.Add("humanSwordPerian2", &Chap2Stage1::humanSwordPerian2, engine::Required);
    f.Add("humanNormalSparta1", &Chap2Stage1::humanNormalSparta1, engine::Required);
    f.Add("humanNormalSparta2", &Chap2Stage1::humanNormalSparta2, engine::Required);
    f.Add("diamond", &Chap2Stage1::diamond, engine::Required);
    f.Add("goldenBag", &Chap2Stage1::goldenBag, engine::Required);
    f.Add("handHumanSwordPerian1", &Chap2Stage1::handHumanSwordPerian1, engine::Required);
    f.Add("handHumanSwordPerian2", &Chap2Stage1::handHumanSwordPerian2, engine::Required);
    f.Add("towerOj", &Chap2Stage1::towerOj, engine::Required);
    f.Add("pointMoveKingInScene", &Chap2Stage1::pointMoveKingInScene, engine::Required);
    f.Add("pointMoveMonterInScene", &Chap2Stage1::pointMoveMonterInScene, engine::Required);
    f.Add("pointMoveKingInScene2", &Chap2Stage1::pointMoveKingInScene2, engine::Required);
    f.Add("pointMoveMonterInScene2", &Chap2Stage1::pointMoveMonterInScene2, engine::Required);
    f.Add("pointMovePit", &Chap2Stage1::pointMovePit, engine::Required);
    f.Add("pointMovePitDown", &Chap2Stage1::pointMovePitDown, engine::Required);
    f.Add("pointMoveNormalSpartaOut", &Chap2Stage1::pointMoveNormalSpartaOut, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  void PartiesWalkIn();
  void FirstDemand();
  void TributeIsBrought();
  void SecondDemand();
  void EveryoneToThePit();
  void ThisIsSparta();
  /// The kick's blow: the emissary knocks his guards along and the three fall into the pit.
  void IntoThePit();
  /// The seven who walk in at the start; the two carriers; the emissary and his guards.
  std::vector<CharacterBase*> Walkers() const;
  std::vector<CharacterBase*> Carriers() const;
  std::vector<CharacterBase*> Fallers() const;
};
