#pragma once
// Main story, chapter 3 stage 9: the stolen ring. A shy cave creature paces beside a ring; a hurt
// king limps in, sneaks up behind it and takes the ring, and flees with the creature screaming
// after him (the question, "Who won ?"). After Play the king raises the ring and vanishes; the
// creature kicks at the air, looks around, and the king reappears and strikes it dead.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/GollumScript.h"
#include "game/actors/HumanKing.h"
#include "game/stages/main/chap3/Chap3StageBase.h"

class Chap3Stage9 : public Chap3StageBase {
 public:
  /// Step3 to Step5 are empty; Step6 is the question step; Step7 and Step8 run after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6, Step7, Step8 };

  engine::Ref<HumanKing> king;
  engine::Ref<GollumScript> gollum;
  /// The ring, carrying the sprite whose alpha shows whether it is in use.
  engine::Ref<engine::Object> ring;
  /// The king's hand: the ring's parent once he has picked it up.
  engine::Ref<engine::Object> handKing;
  /// The two ends of the creature's pacing; the king stops 2.5 left of the left one.
  engine::Ref<engine::Object> pointLeftRing;
  engine::Ref<engine::Object> pointRightRing;
  /// The ends of the first flight (before the question) and of the second (after Play).
  engine::Ref<engine::Object> pointOutScreen;
  engine::Ref<engine::Object> pointOutScreen2;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("king", &Chap3Stage9::king, engine::Required);
    f.Add("gollum", &Chap3Stage9::gollum, engine::Required);
    f.Add("ring", &Chap3Stage9::ring, engine::Required);
    f.Add("handKing", &Chap3Stage9::handKing, engine::Required);
    f.Add("pointLeftRing", &Chap3Stage9::pointLeftRing, engine::Required);
    f.Add("pointRightRing", &Chap3Stage9::pointRightRing, engine::Required);
    f.Add("pointOutScreen", &Chap3Stage9::pointOutScreen, engine::Required);
    f.Add("pointOutScreen2", &Chap3Stage9::pointOutScreen2, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void ThePacingGuard();
  void TheTheft();
  void TheChase();
  void TheVanishing();
  void TheKingsBlow();

  /// The king hidden (alpha 0.2, the ring too) or visible again.
  void Invisible(bool hidden);
  engine::SpriteRenderer* RingSprite() const;
};
