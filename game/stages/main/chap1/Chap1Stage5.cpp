#include "game/stages/main/chap1/Chap1Stage5.h"

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap1Stage5, "Chap1Stage5")

namespace {

AudioManager* Audio() { return AudioManager::Instance(); }
void Effect(const char* sound, float delay = 0) {
  if (AudioManager* audio = Audio()) audio->PlayEffect(sound, 0.8f, delay);
}
void Loop(const char* sound) {
  if (AudioManager* audio = Audio()) audio->PlayLooppedSound(sound, 1, 0);
}
/// Stops every looped sound at once.
void StopLoops() {
  if (AudioManager* audio = Audio()) audio->Stop(AudioManager::PlayingType::LoopedSound);
}
engine::Ref<engine::Object> Target(engine::Component& c) { return engine::Ref<engine::Object>(c.object()); }
engine::Vec3 At(const engine::Ref<engine::Object>& point) { return point->transform().position(); }

}  // namespace

void Chap1Stage5::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap1Stage5::OnStart() {
  ChapStageBase::OnStart();
  for (CharacterBase* c : {static_cast<CharacterBase*>(humanNormal1.get()), static_cast<CharacterBase*>(humanNormal2.get()),
                           static_cast<CharacterBase*>(humanNormal3.get()), static_cast<CharacterBase*>(humanSword.get()),
                           static_cast<CharacterBase*>(humanBigNormal.get()), static_cast<CharacterBase*>(humanPrincess.get()),
                           static_cast<CharacterBase*>(humanBow.get()), static_cast<CharacterBase*>(monter.get())})
    if (c) c->SetChapStage(this);
  StartRoutine(RunStep());
}

void Chap1Stage5::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap1Stage5::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: FirstManWalksToPit(); break;
    case StepAction::Step2: FirstManJumpsIntoTrap(); break;
    case StepAction::Step3: SecondManJumpsThePit(); break;
    case StepAction::Step4: ThirdManLaysThePlank(); break;
    case StepAction::Step5: BigManAndSwordsmanArrive(); break;
    case StepAction::Step6: isRunningStep = false; break;  // empty: after Play straight on
    case StepAction::Step7: BigManAndMonsterKillEachOther(); break;
    case StepAction::Step8: SwordsmanIsShot(); break;
    case StepAction::Step9: ArcherWins(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// ---- the story's shared beats

engine::TrackEntry Chap1Stage5::Die(CharacterBase& victim) {
  Effect(DataGame::deadBoySound);
  engine::TrackEntry fall = victim.SetActionCharacter("Fall", false);
  victim.AddActionCharacter("Dead", true, 0);
  victim.HandleDestroy();
  victim.ExploreBlood(1.3f);
  victim.TurnOffEmoji(true);
  return fall;
}

void Chap1Stage5::JumpStart(CharacterBase& jumper) {
  jumper.SetActionCharacter("Jump_Start", false);
  jumper.AddActionCharacter("Jump_Up", true, 0);
  Effect(DataGame::jump2Sound);
  Effect(DataGame::hitSound, 0.14f);
}

std::string Chap1Stage5::SwordMoveId() const { return std::to_string(object()->GetInstanceID()) + "humanSwordMove"; }

// ---- the steps

// Step1: the first man, in love, walks to the pit's edge (ends at 7 s).
void Chap1Stage5::FirstManWalksToPit() {
  monter->TurnOnEmoji(CharacterEmoji::Smile, 0);
  humanBow->TurnOnEmoji(CharacterEmoji::Smile, 0);
  humanNormal1->TurnOnEmoji(CharacterEmoji::Love, 0);
  WalkToX(*humanNormal1, At(targetMoveBeforePit).x, 6, [this] {
    monter->TurnOffEmoji(true);
    humanBow->TurnOffEmoji(true);
    StopLoops();
    humanNormal1->TurnOnEmoji(CharacterEmoji::Angry, 0);
  });
  After(5.5f, [this] {
    humanPrincess->SetActionCharacter("Scare", true);
    humanPrincess->TurnOnEmoji(CharacterEmoji::Fear, 0);
    Effect(DataGame::screamWomenSound);
  });
  After(7, EndStep());
}

// Step2: he jumps into the trap (ends when his fall completes).
void Chap1Stage5::FirstManJumpsIntoTrap() {
  JumpStart(*humanNormal1);
  const engine::Vec3 from = humanNormal1->transform().position();
  const engine::Vec3 trap = At(targetMoveTrap);
  GetSequence()
      .Append(engine::Tweens::Jump(Target(*humanNormal1), {trap.x, trap.y, from.z}, 4, 1, 0.7f).SetEase(engine::Ease::InSine))
      .AppendCallback([this] {
        monter->SetEmoji(CharacterEmoji::Laugh, 1, 0);
        Die(*humanNormal1).OnComplete(*this, [this](engine::TrackEntry) { isRunningStep = false; });
      });
}

// Step3: the second man runs, jumps the pit, lands and drops into the trap (ends when his fall
// completes).
void Chap1Stage5::SecondManJumpsThePit() {
  const engine::Vec3 after = At(targetMoveAfterPit);
  const float trapY = At(targetMoveTrap).y;
  engine::Ref<engine::Object> man = Target(*humanNormal2);
  WalkToX(*humanNormal2, At(targetMoveBeforePit).x, 4,
          [this] {
            StopLoops();
            humanNormal2->TurnOnEmoji(CharacterEmoji::Angry, 0);
            JumpStart(*humanNormal2);
          },
          Run());
  const float z = humanNormal2->transform().position().z;
  GetSequence()
      .Insert(4.1f, engine::Tweens::Jump(man, {after.x, after.y, z}, 4, 1, 1).SetEase(engine::Ease::InSine))
      .InsertCallback(5.1f, [this] { humanNormal2->SetActionCharacter("Jump_Down", true); })
      .Insert(5.1f, engine::Tweens::MoveY(man, trapY, 0.35f))
      .InsertCallback(5.45f, [this] {
        monter->SetEmoji(CharacterEmoji::Laugh, 1, 0);
        Die(*humanNormal2).OnComplete(*this, [this](engine::TrackEntry) { isRunningStep = false; });
      });
}

// Step4: the third man lays his plank over the pit and balance-walks across; the monster kicks him
// dead (ends at the blow).
void Chap1Stage5::ThirdManLaysThePlank() {
  humanNormal3->TurnOnEmoji(CharacterEmoji::Angry, 0);
  Loop(DataGame::runSound);
  humanNormal3->SetActionCharacter("Run", true);
  const engine::Vec3 before = At(targetMoveBeforePit);
  const float afterX = At(targetMoveAfterPit).x;
  engine::Ref<engine::Object> man = Target(*humanNormal3);
  GetSequence()
      .Append(engine::Tweens::MoveX(man, before.x, 4))
      .AppendCallback([this, before] {
        StopLoops();
        engine::Object* plank = lineOjHumanNormal3.get();
        if (plank) {
          plank->transform().SetParent(&transform());
          engine::Ref<engine::Object> laid(plank);
          GetSequence()
              .Append(engine::Tweens::Rotate(laid, engine::Vec3{0, 0, 0}, 0.2f))
              .AppendCallback([laid, before] {
                if (!laid) return;
                laid->transform().SetEulerAngles({0, 0, 0});
                laid->transform().SetPosition({before.x + 0.5f, before.y, before.z});
              });
        }
        humanNormal3->SetActionCharacter("Bend_Down", false);
        humanNormal3->SetActionCharacter("BalanceWalk", true);
      })
      .Insert(4.3f, engine::Tweens::MoveX(man, afterX - 0.5f, 2))
      .InsertCallback(6.3f, [this] {
        humanNormal3->SetActionCharacter("Kick", false);
        monter->SetActionCharacter("Attack", false).OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
          Effect(DataGame::kickSound);
          Effect(DataGame::deadBoySound);
          humanNormal3->ExploreBlood(1.3f);
          monter->TurnOnEmoji(CharacterEmoji::Smirk, 0);
          humanNormal3->TurnOffEmoji(true);
          humanNormal3->SetActionCharacter("Fall", false);
          humanNormal3->AddActionCharacter("Dead", true, 0);
          humanNormal3->HandleDestroy();
          isRunningStep = false;
        });
        monter->AddActionCharacter("Idle", true, 0);
      });
}

// Step5: the big man and the swordsman run in; the question.
void Chap1Stage5::BigManAndSwordsmanArrive() {
  Loop(DataGame::runSound);
  humanSword->SetActionCharacter("Run", true);
  humanBigNormal->SetActionCharacter("Run", true);
  const float x = At(targetMoveToInScene).x;
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(*humanBigNormal), x, 2))
      .Join(engine::Tweens::MoveX(Target(*humanSword), x - 2.5f, 2))
      .AppendCallback([this] {
        StopLoops();
        humanSword->SetActionCharacter("Idle", true);
        humanBigNormal->SetActionCharacter("Idle", true);
        QuestionStep();
      });
}

// Step7: the big man and the monster run at each other and kill each other (ends 1 s after the
// big man's blow).
void Chap1Stage5::BigManAndMonsterKillEachOther() {
  Loop(DataGame::runSound);
  humanBigNormal->SetActionCharacter("Run", true);
  monter->SetActionCharacter("Run", true);
  const float x = At(targetMoveToCenterBigHumanAndMonter).x;
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(*humanBigNormal), x - 2.3f, 1))
      .Join(engine::Tweens::MoveX(Target(*monter), x, 1))
      .AppendCallback([this] {
        StopLoops();
        Effect(DataGame::kickSound);
        // Each attacks once, falls and lies dead, and blinks out.
        auto attackAndFall = [](CharacterBase& fighter) {
          engine::TrackEntry attack = fighter.SetActionCharacter("Attack", true);
          fighter.AddActionCharacter("Fall", false, 0);
          fighter.AddActionCharacter("Dead", true, 0);
          fighter.HandleDestroy();
          return attack;
        };
        engine::TrackEntry blow = attackAndFall(*humanBigNormal);
        attackAndFall(*monter);
        blow.OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
          Effect(DataGame::deadBoySound);
          humanBigNormal->ExploreBlood(1.3f);
          monter->ExploreBlood(1.3f);
          monter->TurnOffEmoji(true);
          humanSword->SetEmoji(CharacterEmoji::Angry, 2, 0);
          After(1, EndStep());
        });
      });
}

// Step8: the angry swordsman runs to the middle and the archer shoots him dead (ends when the
// arrow arrives).
void Chap1Stage5::SwordsmanIsShot() {
  humanSword->SetActionCharacter("Run", true);
  Loop(DataGame::runSound);
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(*humanSword), At(targetMoveToCenterBigHumanAndMonter).x, 2.5f))
      .SetId(SwordMoveId());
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
            engine::Tweens::Kill(self->SwordMoveId());
            Effect(DataGame::deadBoySound);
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
