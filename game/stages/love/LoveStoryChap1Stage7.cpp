/*
 * Plays the park bench scene as a chain of steps: RunStep starts the action that stepAction names,
 * waits for the step to finish, advances stepAction and starts itself again. The step methods
 * return at once; the scene runs on in tween sequences and timers, whose callbacks end the step
 * through EndStep or by clearing isRunningStep. Later steps build on positions left by earlier
 * ones, so the seating must be finished before the bench shuffle and the kick are measured. The
 * last step runs from the kick animation's event to OnKick and from there to ShowEnd.
 */
#include "game/stages/love/LoveStoryChap1Stage7.h"

#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LoveStoryChap1Stage7, "LoveStoryChap1Stage7")

void LoveStoryChap1Stage7::OnCreate() {
  ChapStageBase::OnCreate();
  // Set before OnStart launches RunStep, which reads it to choose the first action.
  stepAction = StepAction::Step1;
}

void LoveStoryChap1Stage7::OnStart() {
  ChapStageBase::OnStart();
  // The cast learns its stage before the first step can animate anyone. A missing actor is skipped
  // here, and RunStep then stops at its own check.
  for (CharacterBase* c : Cast(humanNormalMain, humanNormalMoveAfter, humanGirl, humanPunchMan1, humanPunchMan2))
    if (c) c->chapStage = engine::Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void LoveStoryChap1Stage7::SetDataStart() {
  ChapStageBase::SetDataStart();
  // Without a level manager the question text is left unset.
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine LoveStoryChap1Stage7::RunStep() {
  isRunningStep = true;
  // The steps dereference these references unchecked while they build their sequences, so a new
  // actor or point used there belongs in this list. The callbacks test the actors again because
  // they run seconds later.
  if (!humanNormalMain || !humanNormalMoveAfter || !humanGirl || !humanPunchMan1 || !humanPunchMan2 || !pointMoveInGirl ||
      !pointHumanAfterMoveInChair || !pointHumanMainMoveIn || !pointHumanMainMoveOut || !pointHumanGirlMoveOut)
    co_return;  // a broken scene: nothing to tell
  switch (stepAction) {
    case StepAction::Step1:
      humanNormalMain->SetActionCharacter(HumanNormal::idleSitDownAnim, true);
      humanNormalMain->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
      // This step has no movement to wait for, so a timer alone holds the pose for 2 s.
      After(2, EndStep());
      break;
    case StepAction::Step2:
      GirlSitsDown();
      break;
    case StepAction::Step3:
      humanNormalMain->TurnOnTextVoice("...", 0, 172, 65);
      humanGirl->SetSortLayerEmojiAndTextLastSibling();
      Effect(DataGame::talkSound);
      After(1.5f, EndStep());
      break;
    case StepAction::Step4:
      IntruderSitsDown();
      break;
    case StepAction::Step5:
      QuestionStep();
      break;
    case StepAction::Step6:
      Boxers();
      break;
    case StepAction::Step7:
      Kick();  // ends through ShowEnd
      break;
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  // Advanced before the restart, since the new RunStep picks its action from this field.
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Two timelines run side by side. The girl walks for 3.5 s, stands for 0.5 s and sits at 4 s,
// while a separate timer turns the man towards her at 2 s, when she is still on her way.
void LoveStoryChap1Stage7::GirlSitsDown() {
  HumanPrincess& girl = *humanGirl;
  Face(girl, Side::Left);
  KeepLoop(soundWalk, DataGame::walkSound);
  girl.SetActionCharacter(HumanPrincess::walkAnim, true);
  GetSequence()
      .Append(MoveX(girl, X(pointMoveInGirl), 3.5f))
      .AppendCallback([this] {
        PauseSound(soundWalk);
        if (humanGirl) humanGirl->SetActionCharacter(HumanPrincess::idleAnim, true);
      })
      .AppendInterval(0.5f)
      .AppendCallback([this] {
        if (!humanGirl || !humanNormalMain) return;
        humanGirl->SetActionCharacter(HumanPrincess::sitDownAnim, true);
        const engine::Vec3 p = humanGirl->object()->transform().position();
        // Only her height changes: the seat is taken from the man's y plus 0.15, so with him at y
        // -2 she sits at -1.85. Her x stays where the walk ended.
        humanGirl->object()->transform().SetPosition({p.x, humanNormalMain->object()->transform().position().y + 0.15f, p.z});
        // Cleared once she is seated, because IntruderSitsDown reads her x as the start of the
        // shuffle.
        isRunningStep = false;
      });
  After(2, [this] {
    if (!humanNormalMain || !humanGirl) return;
    Face(*humanNormalMain, Side::Right);
    humanNormalMain->TurnOnEmoji(CharacterEmoji::Love, 0.5f);
    humanGirl->TurnOnEmoji(CharacterEmoji::Lovely, 1);
  });
}

// The intruder walks for 3.5 s, stands for 0.5 s, then sits while the couple is pushed apart in
// the same callback. Another 1.5 s pass before the step ends, 5.5 s after it began.
void LoveStoryChap1Stage7::IntruderSitsDown() {
  HumanNormal& intruder = *humanNormalMoveAfter;
  // The bench shuffle is measured from where the two sit when the step starts.
  const float mainX = humanNormalMain->object()->transform().position().x;
  const float girlX = humanGirl->object()->transform().position().x;
  KeepLoop(soundWalk, DataGame::walkSound);
  intruder.SetActionCharacter(HumanNormal::walkAnim, true);
  intruder.TurnOnEmoji(CharacterEmoji::Love, 2.5f);
  intruder.SetSortLayerEmojiAndTextLastSibling();
  GetSequence()
      .Append(MoveX(intruder, X(pointHumanAfterMoveInChair), 3.5f))
      .AppendCallback([this] {
        PauseSound(soundWalk);
        if (humanNormalMoveAfter) humanNormalMoveAfter->SetActionCharacter(HumanNormal::idleAnim, true);
      })
      .AppendInterval(0.5f)
      .AppendCallback([this, mainX, girlX] {
        if (!humanNormalMoveAfter || !humanNormalMain || !humanGirl) return;
        humanNormalMoveAfter->SetActionCharacter(HumanNormal::idleSitDownAnim, true);
        engine::Transform& intruderAt = humanNormalMoveAfter->object()->transform();
        engine::Transform& mainAt = humanNormalMain->object()->transform();
        engine::Transform& girlAt = humanGirl->object()->transform();
        // He takes the seated man's height and keeps the x his walk reached.
        intruderAt.SetPosition({intruderAt.position().x, mainAt.position().y, intruderAt.position().z});
        // Both shifts use the captured x values. With the man at 0 and the girl at 1.2 they land
        // at -0.9 and 1.6, which widens the gap by 1.3 for the intruder.
        mainAt.SetPosition({mainX - 0.9f, mainAt.position().y, mainAt.position().z});
        girlAt.SetPosition({girlX + 0.4f, girlAt.position().y, girlAt.position().z});
        humanNormalMain->TurnOnEmoji(CharacterEmoji::MoveRight, 0);
      })
      .AppendInterval(1.5f)
      .AppendCallback(EndStep());
}

void LoveStoryChap1Stage7::Boxers() {
  HumanNormal& main = *humanNormalMain;
  Face(main, Side::Left);
  main.SetActionCharacter(HumanNormal::runAnim, true);
  KeepLoop(soundRun, DataGame::runSound);
  main.TurnOnEmoji(CharacterEmoji::Confident, 0);
  // The return has one reference x. If it is 2, the man stops at 2 and the boxers at 0.5 and -0.5.
  // The joined moves all last 3 s, so the three arrive together and one callback can put them all
  // to idle.
  const float backX = X(pointHumanMainMoveIn);
  // The zero-length MoveY takes him from seat height to the exit point's y before he runs, so the
  // run itself is level.
  GetSequence()
      .Append(engine::Tweens::MoveY(Target(main), At(pointHumanMainMoveOut).y, 0))
      .Append(MoveX(main, X(pointHumanMainMoveOut), 2.5f))
      .AppendCallback([this] {
        PauseSound(soundRun);
        KeepLoop(soundWalk, DataGame::walkSound);
        if (!humanNormalMain || !humanPunchMan1 || !humanPunchMan2) return;
        Face(*humanNormalMain, Side::Right);
        humanNormalMain->SetActionCharacter(HumanNormal::walkAnim, true);
        humanPunchMan1->SetActionCharacter(HumanPunchMan::walkAnim, true);
        humanPunchMan2->SetActionCharacter(HumanPunchMan::walkAnim, true);
      })
      .Append(MoveX(main, backX, 3))
      .Join(MoveX(*humanPunchMan1, backX - 1.5f, 3))
      .Join(MoveX(*humanPunchMan2, backX - 2.5f, 3))
      .AppendCallback([this] {
        PauseSound(soundWalk);
        if (humanNormalMain) humanNormalMain->SetActionCharacter(HumanNormal::idleAnim, true);
        if (humanPunchMan1) humanPunchMan1->SetActionCharacter(HumanPunchMan::idleAnim, true);
        if (humanPunchMan2) humanPunchMan2->SetActionCharacter(HumanPunchMan::idleAnim, true);
        isRunningStep = false;
      });
}

// Both sequences open with the same 0.5 s wait and then overlap: the man reaches the intruder at
// 1.5 s and kicks while the girl is still running, until 3 s. Neither one ends the step; that is
// left to OnKick.
void LoveStoryChap1Stage7::Kick() {
  humanGirl->TurnOnEmoji(CharacterEmoji::Fear, 0);
  const engine::Vec3 girlOut = pointHumanGirlMoveOut->transform().position();
  // Measured now, which holds because the intruder stays seated until the kick. With him at x 1
  // the man stops at 0.5.
  const float kickX = humanNormalMoveAfter->object()->transform().position().x - 0.5f;
  // A: the girl runs away screaming.
  GetSequence()
      .AppendInterval(0.5f)
      .AppendCallback([this] {
        if (!humanGirl) return;
        humanGirl->SetActionCharacter(HumanPrincess::runAnim, true);
        Face(*humanGirl, Side::Right);
        KeepLoop(soundRun, DataGame::runSound);
        Effect(DataGame::screamWomenSound);
      })
      .Append(engine::Tweens::MoveY(Target(*humanGirl), girlOut.y, 0))
      .Append(MoveX(*humanGirl, girlOut.x, 2.5f))
      .AppendCallback([this] {
        // Stopped rather than paused as in the earlier steps, because no later step resumes this
        // loop.
        if (soundRun) soundRun->Stop();
      });
  // B: the first man walks up to the intruder and kicks.
  GetSequence()
      .AppendInterval(0.5f)
      .AppendCallback([this] {
        if (humanNormalMain) humanNormalMain->SetActionCharacter(HumanNormal::walkAnim, true);
        KeepLoop(soundWalk, DataGame::walkSound);
      })
      .Append(MoveX(*humanNormalMain, kickX, 1))
      .AppendCallback([this] {
        if (soundWalk) soundWalk->Stop();
        Effect(DataGame::kickSound);
        if (!humanNormalMain) return;
        // The hit is timed by the animation's event, not by this sequence. The handler looks at
        // neither argument, so each event this entry raises calls OnKick.
        humanNormalMain->SetActionCharacter(HumanNormal::kickAnim, false)
            .OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) { OnKick(); });
        // Queued behind the kick, so he returns to standing without cutting it short.
        humanNormalMain->AddActionCharacter(HumanNormal::idleAnim, true, 0);
      });
}

void LoveStoryChap1Stage7::OnKick() {
  if (!humanNormalMoveAfter || !pointMoveInGirl) return;
  HumanNormal& intruder = *humanNormalMoveAfter;
  Effect(DataGame::deadBoySound);
  Face(intruder, Side::Left);
  intruder.TurnOffEmoji(false);
  intruder.SetActionCharacter(HumanNormal::deadAnim, true);
  intruder.HandleDestroy();
  intruder.ExploreBlood(1.3f);
  // The landing points are relative to where he is now, on the ground by the bench.
  const engine::Vec3 at = intruder.object()->transform().position();
  // His own y is seat height, so the ground level comes from the point where the girl walked in.
  const float groundY = At(pointMoveInGirl).y;
  // Both landing points count from the same start: from x 1 he lands at 4 and then at 6, so the
  // second hop covers only 2 and is half as high. ShowEnd follows after the two 0.2 s hops.
  GetSequence()
      .Append(engine::Tweens::Jump(Target(intruder), {at.x + 3, groundY, at.z}, 2, 1, 0.2f).SetEase(engine::Ease::Linear))
      .Append(engine::Tweens::Jump(Target(intruder), {at.x + 5, groundY, at.z}, 1, 1, 0.2f).SetEase(engine::Ease::Linear))
      .AppendCallback([this] { ShowEnd(); });
}
