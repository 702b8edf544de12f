/*
 * Drives a nine-step story in which each pass of RunStep plays one beat, waits for it to finish
 * and starts the next pass. Most beats come from PitStage; the swordsman's death and the archer's
 * win are written here. A beat with delayed action stays current until isRunningStep is cleared,
 * which for the shooting happens only in the arrow's arrival callback.
 */
#include "game/stages/main/chap1/Chap1Stage5.h"

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"
#include "game/stages/main/chap1/StageSound.h"

STORYBET_REGISTER_COMPONENT(Chap1Stage5, "Chap1Stage5")

namespace {

engine::Ref<engine::Object> Target(engine::Component& c) { return engine::Ref<engine::Object>(c.object()); }
engine::Vec3 At(const engine::Ref<engine::Object>& point) { return point->transform().position(); }

}  // namespace

void Chap1Stage5::OnCreate() {
  PitStage::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap1Stage5::OnStart() {
  PitStage::OnStart();
  // Of these actors only humanBigNormal is declared by this class; the others are inherited. They
  // are handed over before the first step is started.
  TakeCast({humanNormal1.get(), humanNormal2.get(), humanNormal3.get(), humanSword.get(), humanBigNormal.get(),
            humanPrincess.get(), humanBow.get(), monter.get()});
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
      // Both get their place from one mark, the swordsman 2.5 units short of the big man: with the
      // mark at x = 4 they stop at 4 and 1.5.
      const float x = At(targetMoveToInScene).x;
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
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// The instance id keeps the name apart from that of another stage object, so a kill by id hits
// this stage's run alone.
std::string Chap1Stage5::SwordMoveId() const { return std::to_string(object()->GetInstanceID()) + "humanSwordMove"; }

// ---- the steps of this story

// Step8: the angry swordsman runs to the middle and the archer shoots him dead (ends when the
// arrow arrives).
void Chap1Stage5::SwordsmanIsShot() {
  humanSword->SetActionCharacter("Run", true);
  StageSound::Loop(DataGame::runSound);
  // The run is given 2.5 s and the bow is drawn at 1.5 s, so he is still on his way when the
  // archer acts.
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(*humanSword), At(targetMoveToCenterBigHumanAndMonter).x, 2.5f))
      .SetId(SwordMoveId());
  After(1.5f, [this] {
    StageSound::Effect(DataGame::archerSound);
    humanBow->SetActionCharacter("Bow_Attack", false).OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
      StageSound::StopLoops();
      StageSound::Effect(DataGame::hitSound);
      // The arrow calls back later, so its callback carries a Ref and tests it before touching the
      // stage.
      engine::Ref<Chap1Stage5> self(this);
      humanBow->Shot(
          targetMoveToCenterBigHumanAndMonter.get(),
          [self] {
            if (!self) return;
            // The run has to be stopped before the fall, or a tween still under way would go on
            // sliding the body to the middle.
            engine::Tweens::Kill(self->SwordMoveId());
            StageSound::Effect(DataGame::deadBoySound);
            self->humanSword->SetActionCharacter("Fall", false);
            self->humanSword->AddActionCharacter("Dead", true, 0);
            self->humanSword->HandleDestroy();
            self->humanSword->ExploreBlood(1.3f);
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
