/*
 * Runs a two-step physics level by switching body constraints on and off around a single push. The
 * first step holds the rock from rolling and freezes the beam before the question; the second
 * frees the rock, pushes it and opens the beam for a short while. From there the simulation moves
 * the rock, and its collision reports lead to the deaths and the end.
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
  for (auto* man : {&normalShelfLeft, &normalShelfRight, &normalOnGround})
    if (*man) (*man)->chapStage = engine::Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void PhysicalChap1Stage2::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Rigidbody2D* PhysicalChap1Stage2::RockBody() const {
  // The body is looked up on the rock's own object; the result is null without a rock or a body,
  // so callers test it.
  return rockRollRight ? rockRollRight->object()->GetComponent<engine::Rigidbody2D>() : nullptr;
}

void PhysicalChap1Stage2::SetBeam(RigidbodyConstraints2D constraints) {
  if (lineScalesRigi) lineScalesRigi->SetConstraints(constraints);
}

void PhysicalChap1Stage2::OnRockCollision(engine::Object* struck) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::evilDropSound, 0.5f, 0);
  // Only the death depends on what was struck; the sound and the delayed end follow every report.
  if (HumanNormal* man = struck ? struck->GetComponent<HumanNormal>() : nullptr) DeathRoutine(*man);
  After(1.5f, [this] { ShowEnd(); });
}

engine::Routine PhysicalChap1Stage2::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1:
      // Rotation is barred so that the rock does not roll away before Play; the second step lifts
      // this.
      if (engine::Rigidbody2D* rock = RockBody()) rock->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
      if (normalShelfRight) normalShelfRight->SetActionCharacter(HumanNormal::walkPushAnim, false);
      After(1, [this] {
        // Frozen just before the question, so the beam holds its pose while the player chooses.
        SetBeam(RigidbodyConstraints2D::FreezeAll);
        QuestionStep();
      });
      break;
    case StepAction::Step2: {
      // The level ends through the rock's reports; this step stays open until ShowEnd frees it.
      engine::Ref<AudioPlayer> walk;
      if (AudioManager* audio = AudioManager::Instance())
        walk = engine::Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::walkSound, 1, 0));
      engine::Rigidbody2D* rock = RockBody();
      // The rock must be free to turn before the force below is applied, or it would slide instead
      // of roll.
      if (rock) rock->SetConstraints(RigidbodyConstraints2D::None);
      if (normalShelfRight) {
        normalShelfRight->SetActionCharacter(HumanNormal::walkPushAnim, true);
        engine::Object* pusher = normalShelfRight->object();
        const engine::Ref<HumanNormal> who = normalShelfRight;
        // The pusher walks 1 unit in 0.7 s; his arrival frees the beam, which is frozen again 1.3
        // s later, at 2 s. The beam's release is thus timed by his walk, not by the rock touching
        // it.
        GetSequence()
            .Append(engine::Tweens::MoveX(engine::Ref<engine::Object>(pusher), pusher->transform().position().x + 1,
                                          0.7f))
            .AppendCallback([this, walk, who] {
              if (walk) walk->Stop();
              if (who) who->SetActionCharacter(HumanNormal::idleAnim, true);
              SetBeam(RigidbodyConstraints2D::None);
            })
            .AppendInterval(1.3f)
            .AppendCallback([this] { SetBeam(RigidbodyConstraints2D::FreezeAll); });
      }
      if (rockRollRight) {
        // Set before the push so that the first hit is heard; the reference lets the callback
        // notice that the stage is gone.
        const engine::Ref<PhysicalChap1Stage2> self(this);
        rockRollRight->callCollion = [self](engine::Object* struck) {
          if (self) self->OnRockCollision(struck);
        };
      }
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
