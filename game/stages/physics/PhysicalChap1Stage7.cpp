/*
 * Runs the laser level with timed sequences in place of collision reports. OnStart empties the
 * beam images, and RunStep poses the cast, asks the question and then fires. LaserRoutine fills
 * listLine in order through FillSegment and ends in KillAtBeamEnd, which shows the death and
 * closes the level. The order of listLine is therefore both the beam's path and its timing.
 */
#include "game/stages/physics/PhysicalChap1Stage7.h"

#include <memory>

#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/UiTweens.h"

STORYBET_REGISTER_COMPONENT(PhysicalChap1Stage7, "PhysicalChap1Stage7")

void PhysicalChap1Stage7::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void PhysicalChap1Stage7::OnStart() {
  ChapStageBase::OnStart();
  for (const auto& man : humansNormalGlass) TakeCast(man);
  TakeCast(humanNormalGun, humanNormalDead);
  StartRoutine(RunStep());
  // The beam stays hidden until the gunner fires.
  for (const auto& segment : listLine) {
    if (!segment) continue;
    segment->SetFillAmount(0);
    // The child image is emptied as well, since FillSegment fills both together and a full child
    // would show before the shot.
    if (engine::Image* child = ChildImage(segment.get())) child->SetFillAmount(0);
  }
}

engine::Image* PhysicalChap1Stage7::ChildImage(engine::Image* segment) {
  // The child count is tested first, so a segment without children gives nullptr and is drawn
  // alone.
  engine::Object* child = segment->object()->transform().childCount() > 0 ? segment->object()->transform().GetChild(0)->object() : nullptr;
  return child ? child->GetComponent<engine::Image>() : nullptr;
}

engine::Sequence PhysicalChap1Stage7::FillSegment(size_t i) {
  engine::Sequence sequence = GetSequence();
  const engine::Ref<engine::Image>& segment = listLine[i];
  // A missing segment yields a sequence with no fill in it.
  if (!segment) return sequence;
  sequence.Append(engine::Tweens::FillAmount(segment, 1, kSegmentSeconds));
  // Join runs the child's fill alongside the segment's, so the pair still takes kSegmentSeconds,
  // not twice that.
  if (engine::Image* child = ChildImage(segment.get()))
    sequence.Join(engine::Tweens::FillAmount(engine::Ref<engine::Image>(child), 1, kSegmentSeconds));
  return sequence;
}

void PhysicalChap1Stage7::KillAtBeamEnd() {
  Effect(DataGame::deadBoySound);
  // The body is added only if the mirror has none yet, so it never gets a second one here.
  if (glassHumanDead && !glassHumanDead->GetComponent<engine::Rigidbody2D>())
    glassHumanDead->AddComponent<engine::Rigidbody2D>();
  if (humanNormalDead) {
    // Not the usual death: no fall and the bubble stays; the beam strikes him down where he stands.
    humanNormalDead->SetActionCharacter("Dead", true);
    humanNormalDead->HandleDestroy();
    humanNormalDead->ExploreBlood(1.3f);
  }
  ShowEnd();
}

engine::Routine PhysicalChap1Stage7::LaserRoutine() {
  // Needed because listLine.size() - 1 below is unsigned and would wrap round for an empty list.
  if (listLine.empty()) co_return;
  // Stops one short of the end, awaiting each fill before the next begins. With three segments, 0
  // and 1 take 0.3 s each, so the last starts after 0.6 s.
  for (size_t i = 0; i + 1 < listLine.size(); ++i) {
    const engine::Sequence segment = FillSegment(i);
    co_await segment;
  }
  // Not awaited, so the death comes as this segment starts to fill rather than when it is full.
  FillSegment(listLine.size() - 1);
  KillAtBeamEnd();
}

engine::Routine PhysicalChap1Stage7::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1:
      for (const auto& man : humansNormalGlass)
        if (man) man->SetActionCharacter(HumanNormal::idleHoldMirrorAnim, true);
      if (humanNormalDead) humanNormalDead->SetActionCharacter(HumanNormal::idleHoldMirrorAnim, true);
      if (humanNormalGun) humanNormalGun->SetActionCharacter(HumanNormal::fireLaserStartAnim, false);
      After(0.5f, [this] { QuestionStep(); });
      break;
    case StepAction::Step2:
      // The level ends at the beam's end; this step stays open until ShowEnd frees it.
      GetSequence()
          .AppendCallback([this] {
            // The firing pose and sound lead the beam by 0.2 s; with three segments the man dies
            // about 0.2 + 0.6 = 0.8 s after this.
            if (humanNormalGun) humanNormalGun->SetActionCharacter(HumanNormal::fireLaserAnim, true);
            Effect(DataGame::shootLaserSound);
          })
          .AppendInterval(0.2f)
          .AppendCallback([this] { StartRoutine(LaserRoutine()); });
      break;
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}
