/*
 * Tells a king-of-the-hill story in which a ring passes from hand to hand. RunStep plays a step,
 * waits for isRunningStep to clear, advances stepAction and launches itself again. Climbers share
 * one route, Climb, whose returned sequence takes the callback for what happens at the top, and
 * the ring changes owner by being reparented in TakeRing. Step 1 must run first, as it records the
 * ring's resting place that GiantFalls later restores. In the last step the swordsman's climb and
 * the archer's shot run side by side.
 */
#include "game/stages/main/chap1/Chap1Stage9.h"

#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap1Stage9, "Chap1Stage9")

void Chap1Stage9::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap1Stage9::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(humanNormal, humanPunchMan, humanGiant, humanSword2, humanBow);
  StartRoutine(RunStep());
}

void Chap1Stage9::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap1Stage9::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: ManTakesTheRing(); break;
    case StepAction::Step2: BoxerPunchesHimDown(); break;
    case StepAction::Step3: GiantKillsTheBoxer(); break;
    case StepAction::Step4: ArcherAndSwordsmanArrive(); break;
    case StepAction::Step5: ArcherShootsTheGiant(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  // The field is updated before the restart because the next routine chooses its step from it.
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// ---- the story's shared beats

engine::Sequence Chap1Stage9::Climb(CharacterBase& climber, const engine::Ref<engine::Object>& foot, float toFoot, float toTop) {
  // The foot supplies only an x, while the second leg moves to the full position of the top. The
  // caller's callback therefore fires after toFoot + toTop seconds, 2.5 + 2 = 4.5 in step 1.
  climber.SetActionCharacter("Run", true);
  return GetSequence()
      .Append(engine::Tweens::MoveX(Target(climber), At(foot).x, toFoot))
      .Append(engine::Tweens::Move(Target(climber), At(targetTopCenterMountain), toTop));
}

void Chap1Stage9::TakeRing(const engine::Ref<engine::Object>& hand) {
  // The parent comes first, as the zero offset is measured from it. Reparenting also takes the
  // ring off its previous holder, so no separate release is needed.
  ringOj->transform().SetParent(&hand->transform());
  ringOj->transform().SetLocalPosition({0, 0, 0});
  ringOj->transform().SetEulerAngles({0, 0, 180});
}

std::string Chap1Stage9::BowMoveId() const { return std::to_string(object()->GetInstanceID()) + "humanBowMoveX"; }

// ---- the steps

// Step1: the ordinary man climbs from the left and takes the ring (ends at 4.5 s).
void Chap1Stage9::ManTakesTheRing() {
  // Read before the ring is first taken; afterwards its position follows a hand.
  const engine::Vec3 ring = ringOj->transform().position();
  positionRingDefault = {ring.x, ring.y};
  Loop(DataGame::runSound);
  Climb(*humanNormal, targetLeftMountain, 2.5f, 2).AppendCallback([this] {
    StopLoops();
    TakeRing(handHumanNormal);
    humanNormal->SetActionCharacter("Win", true);
    humanNormal->TurnOnEmoji(CharacterEmoji::Smile, 0);
    isRunningStep = false;
  });
}

// Step2: the boxer climbs from the right, punches him down the hill and takes the ring (ends at
// the punch).
void Chap1Stage9::BoxerPunchesHimDown() {
  Loop(DataGame::runSound);
  Climb(*humanPunchMan, targetRightMountain, 2.5f, 2).AppendCallback([this] {
    StopLoops();
    engine::TrackEntry punch = humanPunchMan->SetActionCharacter("Punch", false);
    humanPunchMan->AddActionCharacter("Win", true, 0);
    Effect(DataGame::hitSound);
    // The handler sits on the punch entry, not on the queued "Win", so the fall and the theft
    // happen when the blow lands.
    punch.OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
      DeathRoutine(*humanNormal);
      // Down the hill, from the left foot.
      const engine::Vec3 foot = At(targetLeftMountain);
      const float z = humanNormal->transform().position().z;
      engine::Ref<engine::Object> man = Target(*humanNormal);
      // With the foot at x = -4 he lands at -7 and then slides on to -9, in one second altogether.
      GetSequence()
          .Append(engine::Tweens::Jump(man, {foot.x - 3, foot.y, z}, 4, 1, 0.5f).SetEase(engine::Ease::Linear))
          .Append(engine::Tweens::Jump(man, {foot.x - 5, foot.y, z}, 1, 1, 0.5f).SetEase(engine::Ease::Linear));
      TakeRing(handHumanPunch);
      humanPunchMan->TurnOnEmoji(CharacterEmoji::Smile, 0);
      // Cleared at the blow, so the giant's step may begin while the man is still tumbling.
      isRunningStep = false;
    });
  });
}

// Step3: the giant climbs from the left and kills the boxer (ends at the blow).
void Chap1Stage9::GiantKillsTheBoxer() {
  Loop(DataGame::runSound);
  Climb(*humanGiant, targetLeftMountain, 2, 1.5f).AppendCallback([this] {
    StopLoops();
    const engine::Vec3 top = At(targetTopCenterMountain);
    // Climb brings him to the very point where the boxer stands, so he is set 0.25 to the left of
    // it before he strikes.
    humanGiant->transform().SetPosition({top.x - 0.25f, top.y, top.z});
    engine::TrackEntry blow = humanGiant->SetActionCharacter("Attack", false);
    humanGiant->AddActionCharacter("Win", true, 0);
    Effect(DataGame::kickSound);
    blow.OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
      DeathRoutine(*humanPunchMan);
      TakeRing(handHumanNormalBig);
      humanGiant->TurnOnEmoji(CharacterEmoji::Smile, 0);
      isRunningStep = false;
    });
  });
}

// Step4: the archer and the swordsman run in; the question.
void Chap1Stage9::ArcherAndSwordsmanArrive() {
  humanBow->SetActionCharacter("Run", true);
  humanSword2->SetActionCharacter("Run", true);
  Loop(DataGame::runSound);
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(*humanBow), At(targetMoveHumanBowInScene).x, 2))
      .Join(engine::Tweens::MoveX(Target(*humanSword2), At(targetMoveHumanSword2InScene).x, 2))
      .AppendCallback([this] {
        humanBow->SetActionCharacter("Idle", true);
        humanSword2->SetActionCharacter("Idle", true);
        StopLoops();
        QuestionStep();
      });
}

// Step5: the archer shoots the giant, whose falling body crushes him; the swordsman climbs the
// hill and takes the ring; the end.
void Chap1Stage9::ArcherShootsTheGiant() {
  // The player is kept so that the climb's callback can stop this one loop and leave other sounds
  // alone.
  engine::Ref<AudioPlayer> run = Loop(DataGame::runSound);
  Effect(DataGame::archerSound);
  Effect(DataGame::hitSound);
  engine::TrackEntry draw = humanBow->SetActionCharacter("Bow_Attack", false);
  humanBow->AddActionCharacter("Run", true, 0);
  // The climb takes 4.3 s (2.5 + 1.8) and the shot plays out meanwhile. The giant has to fall
  // before it ends, because GiantFalls pulls the ring back from whichever hand holds it.
  Climb(*humanSword2, targetRightMountain, 2.5f, 1.8f).AppendCallback([this, run] {
    if (run) run->Stop();
    TakeRing(handHumanSword2);
    humanSword2->SetActionCharacter("Win", true);
    humanSword2->TurnOnEmoji(CharacterEmoji::Smile, 0);
    ShowEnd();
  });

  engine::Ref<Chap1Stage9> self(this);
  draw.OnEvent(*this, [this, self](engine::TrackEntry, const engine::AnimationEvent&) {
    // The giant's position is his base, so the arrow is aimed 1.3 higher, into the body.
    engine::Vec3 at = humanGiant->transform().position();
    at.y += 1.3f;
    humanBow->ShotLine(at, [self] { if (self) self->GiantFalls(); }, true);
  });
}

void Chap1Stage9::GiantFalls() {
  // The ring is put back before the body moves; still parented to the giant's hand, it would fall
  // down the hill with him.
  if (ringOj) {
    ringOj->transform().SetParent(&transform());
    ringOj->transform().SetPosition({positionRingDefault.x, positionRingDefault.y, 0});
    ringOj->transform().SetEulerAngles({0, 0, 0});
  }
  DeathRoutine(*humanGiant);
  // The archer needs 1.3 s to reach the left foot, but the giant's body lands there after 1 s. At
  // an even pace he has then covered about 77% of the way: starting 6.5 units off, he is caught
  // 1.5 short.
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(*humanBow), At(targetLeftMountain).x, 1.3f).SetEase(engine::Ease::Linear))
      .SetId(BowMoveId());
  const engine::Vec3 foot = At(targetLeftMountain);
  const float z = humanGiant->transform().position().z;
  GetSequence()
      .Append(engine::Tweens::Jump(Target(*humanGiant), {foot.x, foot.y, z}, 3, 1, 1).SetEase(engine::Ease::InSine))
      .AppendCallback([this] {
        // His run is stopped before he dies, or the remaining 0.3 s would carry the body on to the
        // foot.
        engine::Tweens::Kill(BowMoveId());
        DeathRoutine(*humanBow, DataGame::deadBoySound, 1.3f, BubbleOff::None);
      });
}
