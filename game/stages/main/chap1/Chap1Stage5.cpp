/*
 * Plays the pit story as a chain of steps: RunStep starts the current one, waits, moves stepAction
 * on and starts itself again. The early steps and the monster fight are inherited helpers, and the
 * last two are written here. A step here only sets animations, tweens and callbacks going and
 * returns at once. Its end is reported later by clearing isRunningStep, so a callback that fails
 * to do so holds up the chain.
 */
#include "game/stages/main/chap1/Chap1Stage5.h"

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap1Stage5, "Chap1Stage5")

void Chap1Stage5::OnCreate() {
  PitStage::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap1Stage5::OnStart() {
  PitStage::OnStart();
  TakeCast(humanNormal1, humanNormal2, humanNormal3, humanSword, humanBigNormal, humanPrincess, humanBow, monter);
  StartRoutine(RunStep());
}

void Chap1Stage5::SetDataStart() {
  PitStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap1Stage5::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: FirstManWalksToPit(); break;
    case StepAction::Step2: FirstManJumpsIntoTrap(); break;
    case StepAction::Step3: SecondManJumpsThePit(); break;
    case StepAction::Step4: ThirdManLaysThePlank(2, false); break;
    case StepAction::Step5: {  // the big man and the swordsman run in; the question
      const float x = At(targetMoveToInScene).x;
      // Both marks come from one x: at x = 1 the big man stops at 1 and the swordsman at -1.5.
      RunInAndAsk({{humanBigNormal.get(), x}, {humanSword.get(), x - 2.5f}});
      break;
    }
    case StepAction::Step6: isRunningStep = false; break;  // empty: after Play straight on
    case StepAction::Step7: BigManAndMonsterKillEachOther(*humanBigNormal, -2.3f, true); break;
    case StepAction::Step8: SwordsmanIsShot(); break;
    case StepAction::Step9: ArcherWins(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  // The new step must be stored first, because the next RunStep reads stepAction to choose its
  // case.
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

std::string Chap1Stage5::SwordMoveId() const { return std::to_string(object()->GetInstanceID()) + "humanSwordMove"; }

// ---- the steps of this story

// Step8: the angry swordsman runs to the middle and the archer shoots him dead (ends when the
// arrow arrives).
void Chap1Stage5::SwordsmanIsShot() {
  humanSword->SetActionCharacter("Run", true);
  Loop(DataGame::runSound);
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(*humanSword), At(targetMoveToCenterBigHumanAndMonter).x, 2.5f))
      .SetId(SwordMoveId());
  // The draw begins 1.5 s into a 2.5 s run, so he is still moving when the bow goes up.
  After(1.5f, [this] {
    Effect(DataGame::archerSound);
    humanBow->SetActionCharacter("Bow_Attack", false).OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
      StopLoops();
      Effect(DataGame::hitSound);
      engine::Ref<Chap1Stage5> self(this);
      humanBow->Shot(
          targetMoveToCenterBigHumanAndMonter.get(),
          [self] {
            if (!self) return;
            // Without this the rest of the run would go on sliding the body after death.
            engine::Tweens::Kill(self->SwordMoveId());
            self->DeathRoutine(*self->humanSword, DataGame::deadBoySound, 1.3f, BubbleOff::None);
            self->isRunningStep = false;
          },
          true);
    });
  });
}

// Step9: the archer laughs; the end.
void Chap1Stage5::ArcherWins() {
  humanBow->SetActionCharacter("Win", true);
  humanBow->TurnOnEmoji(CharacterEmoji::Laugh, 0);
  ShowEnd();
}
