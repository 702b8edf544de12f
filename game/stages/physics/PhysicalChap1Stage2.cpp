/*
 * Runs the rock and beam level through the RunStep chain, where stepAction picks the step and each
 * pass ends by starting the next. Step1 holds the rock's rotation, poses the pusher and freezes
 * the beam before the question. Step2 frees and pushes the rock while a sequence walks the pusher
 * and opens the beam for a short time. The rock's strike report then leads through OnRockCollision
 * to the death and the delayed end.
 */
#include "game/stages/physics/PhysicalChap1Stage2.h"

#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(PhysicalChap1Stage2, "PhysicalChap1Stage2")

using engine::RigidbodyConstraints2D;

void PhysicalChap1Stage2::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void PhysicalChap1Stage2::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(normalShelfLeft, normalShelfRight, normalOnGround);
  StartRoutine(RunStep());
}

void PhysicalChap1Stage2::SetBeam(RigidbodyConstraints2D constraints) {
  if (lineScalesRigi) lineScalesRigi->SetConstraints(constraints);
}

void PhysicalChap1Stage2::OnRockCollision(engine::Object* struck) {
  StrikeDown(struck);
  After(1.5f, [this] { ShowEnd(); });
}

engine::Routine PhysicalChap1Stage2::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1:
      // Only rotation is held, so the rock cannot roll during the question but can still move
      // under gravity.
      if (engine::Rigidbody2D* rock = BodyOf(rockRollRight.get())) rock->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
      if (normalShelfRight) normalShelfRight->SetActionCharacter(HumanNormal::walkPushAnim, false);
      After(1, [this] {
        // The freeze comes a second after the start, so the beam keeps the pose it has at that
        // moment.
        SetBeam(RigidbodyConstraints2D::FreezeAll);
        QuestionStep();
      });
      break;
    case StepAction::Step2: {
      // The level ends through the rock's reports; this step stays open until ShowEnd frees it.
      const engine::Ref<AudioPlayer> walk = Loop(DataGame::walkSound);
      engine::Rigidbody2D* rock = BodyOf(rockRollRight.get());
      // The hold from Step1 has to go before the push below, or the rock could only slide.
      if (rock) rock->SetConstraints(RigidbodyConstraints2D::None);
      if (normalShelfRight) {
        normalShelfRight->SetActionCharacter(HumanNormal::walkPushAnim, true);
        engine::Object* pusher = normalShelfRight->object();
        const engine::Ref<HumanNormal> who = normalShelfRight;
        // Counted from the start of the walk: the pusher covers 1 unit in 0.7 s, the beam is freed
        // at 0.7 s and frozen again at 0.7 + 1.3 = 2.0 s. The rock can tip it only inside that
        // window, so a change to the push or to either time must keep the landing there.
        GetSequence()
            .Append(engine::Tweens::MoveX(engine::Ref<engine::Object>(pusher), pusher->transform().position().x + 1,
                                          0.7f))
            .AppendCallback([this, walk, who] {
              StopSound(walk);
              if (who) who->SetActionCharacter(HumanNormal::idleAnim, true);
              SetBeam(RigidbodyConstraints2D::None);
            })
            .AppendInterval(1.3f)
            .AppendCallback([this] { SetBeam(RigidbodyConstraints2D::FreezeAll); });
      }
      OnStrike(rockRollRight.get(), [this](engine::Object* struck) { OnRockCollision(struck); });
      if (rock) rock->AddForce({100, 0});
      break;
    }
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}
