#pragma once
// Main story, chapter 3 stage 4: the monster's grill. A king walks through a wood and freezes when
// a monster walks in; it snatches him up and lays him on its grill. A swordsman runs in, the king
// cries "Help me" and the monster turns (the question, "Who won ?"); after Play the monster snatches
// the swordsman too and lays him beside the king: the monster wins.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanKing.h"
#include "game/actors/HumanSword.h"
#include "game/actors/MonterScript.h"
#include "game/core/AudioPlayer.h"
#include "game/stages/main/chap3/Chap3StageBase.h"

class Chap3Stage4 : public Chap3StageBase {
 public:
  /// Step3 and Step4 are empty; Step5 is the question step; Step6 and Step7 run after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6, Step7 };

  engine::Ref<HumanKing> normalKing;
  engine::Ref<MonterScript> monter;
  engine::Ref<HumanSword> humanSword;
  /// The monster's carrying hand (its child).
  engine::Ref<engine::Object> handMonter;
  /// The backdrop that scrolls while the king walks.
  engine::Ref<engine::Object> trees;
  /// Where the monster stops when it walks in.
  engine::Ref<engine::Object> pointMonter1;
  /// The grill side, where the monster stops with its catch.
  engine::Ref<engine::Object> pointMonter2;
  /// Where the camera pans to with the first catch.
  engine::Ref<engine::Object> pointCamera;
  /// The grill: a catch lies at its origin.
  engine::Ref<engine::Object> pointGrill;
  /// The x where the swordsman is placed, and where he stops.
  engine::Ref<engine::Object> pointSpawnHumanSword;
  engine::Ref<engine::Object> pointInHumanSword;
  /// The monster's kept walk sound.
  engine::Ref<AudioPlayer> audioWalkMonter;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalKing", &Chap3Stage4::normalKing, engine::Required);
    f.Add("monter", &Chap3Stage4::monter, engine::Required);
    f.Add("humanSword", &Chap3Stage4::humanSword, engine::Required);
    f.Add("handMonter", &Chap3Stage4::handMonter, engine::Required);
    f.Add("trees", &Chap3Stage4::trees, engine::Required);
    f.Add("pointMonter1", &Chap3Stage4::pointMonter1, engine::Required);
    f.Add("pointMonter2", &Chap3Stage4::pointMonter2, engine::Required);
    f.Add("pointCamera", &Chap3Stage4::pointCamera, engine::Required);
    f.Add("pointGrill", &Chap3Stage4::pointGrill, engine::Required);
    f.Add("pointSpawnHumanSword", &Chap3Stage4::pointSpawnHumanSword, engine::Required);
    f.Add("pointInHumanSword", &Chap3Stage4::pointInHumanSword, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void TheMeeting();
  void TheCatch();
  void TheSwordsman();
  void TheSecondCatch();

  /// The monster snatches `victim` into its hand and turns to carry it to the right.
  void Catch(CharacterBase& victim);
  /// `victim` lies on the grill; the monster cheers.
  void LayOnGrill(CharacterBase& victim);
};
