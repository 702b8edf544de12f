/*
 * Plays a six-step park scene as a chain of short coroutines and timed tween sequences. RunStep
 * checks the scene's objects, calls the method of the current step and waits; that method only
 * queues tweens and callbacks, whose last one ends the step or puts the question. The three
 * couples share one method, told apart by a small record of pointers and facings. The step sound
 * made for the first couple is paused and resumed through the later steps, so the steps must run
 * in order.
 */
#include "game/stages/love/LoveStoryChap1Stage4.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LoveStoryChap1Stage4, "LoveStoryChap1Stage4")

void LoveStoryChap1Stage4::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void LoveStoryChap1Stage4::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(humanNormalMain, humanNormalGirlLove1, humanNormalLove1, humanNormalGirlLove2, humanNormalLove2, humanNormalGirlLove3, humanNormalLove3);
  if (canvasBG) canvasBG->worldCamera = cameraGame;
  StartRoutine(RunStep());
}

void LoveStoryChap1Stage4::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine LoveStoryChap1Stage4::RunStep() {
  isRunningStep = true;
  // Checked before each step, so the step methods can use these objects without testing them. On a
  // failure isRunningStep stays true and no further step is started. The bomb, the blast, the
  // sounds and the picture parts are not in the list and are tested where they are used.
  if (!humanNormalMain || !humanNormalGirlLove1 || !humanNormalLove1 || !humanNormalGirlLove2 || !humanNormalLove2 ||
      !humanNormalGirlLove3 || !humanNormalLove3 || !groupLove1 || !groupLove2 || !groupLove3 || !pointLove1 || !pointLove2 ||
      !pointLove3 || !positionMoveOutHumainGame || !positionMoveInHumainGame)
    co_return;  // a broken scene: nothing to tell
  switch (stepAction) {
    case StepAction::Step1: LonelyManSits(); break;
    case StepAction::Step2:
      // The four sides are girl walking, boy walking, girl stopped, boy stopped. Here both walk
      // facing left and only the boy turns round at the bench; the other two couples do the same
      // mirrored.
      CoupleArrives({humanNormalGirlLove1.get(), humanNormalLove1.get(), groupLove1.get(), pointLove1.get(), Side::Left, Side::Left, Side::Left, Side::Right}, true, false);
      break;
    case StepAction::Step3:
      CoupleArrives({humanNormalGirlLove2.get(), humanNormalLove2.get(), groupLove2.get(), pointLove2.get(), Side::Right, Side::Right, Side::Right, Side::Left}, false, false);
      break;
    case StepAction::Step4:
      CoupleArrives({humanNormalGirlLove3.get(), humanNormalLove3.get(), groupLove3.get(), pointLove3.get(), Side::Right, Side::Right, Side::Right, Side::Left}, false, true);
      break;
    case StepAction::Step5: TheBomb(); break;
    case StepAction::Step6: TheBlast(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  // Moves on only after the wait, then starts a fresh routine that reads the new stepAction; this
  // one ends there.
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step1: the lonely man on his bench (2 s).
void LoveStoryChap1Stage4::LonelyManSits() {
  humanNormalMain->SetActionCharacter("Idle_SitDown", true);
  humanNormalMain->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
  GetSequence().AppendInterval(2).AppendCallback(EndStep());
}

// Step2 to Step4: a couple walks to its bench (3 s) and sits down together (3.3 s); the step ends
// at 3.8 s, the last one with the question at 4.3 s.
void LoveStoryChap1Stage4::CoupleArrives(const Couple& couple, bool first, bool last) {
  // The callbacks below run seconds after this call, when the caller's temporary Couple is gone,
  // so they capture these refs and the copied sides, not the record itself.
  const engine::Ref<HumanPrincess> girl(couple.girl);
  const engine::Ref<HumanNormal> boy(couple.boy);
  const engine::Ref<engine::Object> group = engine::Ref<engine::Object>(couple.group);
  const engine::Vec3 bench = couple.bench->transform().position();
  Face(*couple.girl, couple.girlWalking);
  Face(*couple.boy, couple.boyWalking);
  if (first) {
    if (AudioManager* audio = AudioManager::Instance())
      soundWalk = engine::Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::walkSound, 1, 0));
  } else if (soundWalk) {
    soundWalk->UnPause();
  }
  for (CharacterBase* c : std::initializer_list<CharacterBase*>{couple.girl, couple.boy}) {
    c->SetActionCharacter("Walk", true);
    c->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
  }
  const Side girlStopped = couple.girlStopped;
  const Side boyStopped = couple.boyStopped;
  engine::Sequence s = GetSequence();
  // Moving the group carries both lovers at once. The zero-length MoveY lifts them to seat height
  // in one jump, just before the sitting animations start.
  s.Append(engine::Tweens::MoveX(group, bench.x, 3))
      .AppendCallback([this, girl, boy, girlStopped, boyStopped] {
        if (soundWalk) soundWalk->Pause();
        Face(*girl, girlStopped);
        Face(*boy, boyStopped);
        girl->SetActionCharacter("Idle", true);
        boy->SetActionCharacter("Idle", true);
      })
      .AppendInterval(0.3f)
      .Append(engine::Tweens::MoveY(group, bench.y + 0.8f, 0))
      .AppendCallback([this, girl, boy, last] {
        girl->SetActionCharacter("Sit_Down", true);
        boy->SetActionCharacter("Idle_SitDown", true);
        girl->TurnOnEmoji(CharacterEmoji::Lovely, 0);
        boy->TurnOnEmoji(CharacterEmoji::Lovely, 0);
        if (last) humanNormalMain->TurnOnEmoji(CharacterEmoji::MoveRight, 0.5f);
      });
  // The last couple closes with QuestionStep instead of EndStep, so the bomb step does not follow
  // by itself.
  if (last) s.AppendInterval(1).AppendCallback([this] { QuestionStep(); });
  else s.AppendInterval(0.5f).AppendCallback(EndStep());
}

// Step5: he sticks his tongue out, runs off, comes back with the bomb, sets it down beside the
// couples and walks away (14.8 s).
void LoveStoryChap1Stage4::TheBomb() {
  HumanNormal& man = *humanNormalMain;
  const engine::Ref<engine::Object> walker = Target(man);
  const engine::Vec3 out = positionMoveOutHumainGame->transform().position();
  const engine::Vec3 in = positionMoveInHumainGame->transform().position();
  man.TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
  // The run sound is created by one callback at 1 s and stopped by another at 4 s. Both lambdas
  // share this slot; a plain ref captured by value would be copied while still empty.
  auto run = std::make_shared<engine::Ref<AudioPlayer>>();
  // He runs from 1 s to 4 s, changes height with zero-length moves, walks in until 9 s, bends,
  // leaves at 9.3 s and arrives at 14.3 s.
  GetSequence()
      .AppendInterval(1)
      .AppendCallback([this, run] {
        humanNormalMain->SetActionCharacter("Run", true);
        if (AudioManager* audio = AudioManager::Instance())
          *run = engine::Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::runSound, 1, 0));
      })
      .Append(engine::Tweens::MoveY(walker, out.y, 0))
      .Append(engine::Tweens::MoveX(walker, out.x + 1, 3))
      .Append(engine::Tweens::MoveY(walker, in.y, 0))
      .AppendCallback([this, run] {
        if (*run) (*run)->Stop();
        if (soundWalk) soundWalk->UnPause();
        humanNormalMain->SetActionCharacter("Walk", true).SetTimeScale(1);
        Face(*humanNormalMain, Side::Left);
        // Orders 2, 3 and 4 put the bomb between the two parts of his picture, so it looks held.
        if (meshPart0HumanMain) meshPart0HumanMain->sortingOrder = 2;
        if (meshPart1HumanMain) meshPart1HumanMain->sortingOrder = 4;
        if (bomb) {
          bomb->sortingOrder = 3;
          bomb->SetEnabled(true);
        }
      })
      .Append(engine::Tweens::MoveX(walker, in.x, 5))
      .AppendCallback([this] {
        if (soundWalk) soundWalk->Pause();
        humanNormalMain->SetActionCharacter("Bend_Down", false).OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
          // Any event of the bend puts the bomb down.
          if (!bomb || !positionMoveInHumainGame) return;
          engine::Object* b = bomb->object();
          // The bomb leaves its old parent first, so that it stays behind when he walks off; the
          // local scale counts against the new parent and is therefore set after the change.
          b->SetParent(object());
          b->transform().SetPosition(positionMoveInHumainGame->transform().position());
          b->transform().SetLocalScale({1, 1, 1});
        });
        humanNormalMain->AddActionCharacter("Idle", true, 0);
      })
      .AppendInterval(0.3f)
      .AppendCallback([this] {
        if (soundWalk) soundWalk->UnPause();
        humanNormalMain->SetActionCharacter("Walk", true).SetTimeScale(1);
        Face(*humanNormalMain, Side::Right);
      })
      .Append(engine::Tweens::MoveX(walker, out.x, 5))
      .AppendCallback([this] {
        if (soundWalk) soundWalk->Stop();
      })
      .AppendInterval(0.5f)
      .AppendCallback(EndStep());
}

// Step6: the bomb goes off; the six lovers die (ShowEnd at 0.2 s).
void LoveStoryChap1Stage4::TheBlast() {
  if (bomb) bomb->SetEnabled(false);
  if (explosion) explosion->SetActive(true);
  Effect(DataGame::fireExplosionSound);
  // Dynamic bodies are moved by the physics, so these start to react only now; empty entries are
  // skipped.
  for (auto& body : rigisColision)
    if (body) body->SetBodyType(engine::RigidbodyType2D::Dynamic);
  // One boy's and one girl's death sound stand for all six lovers. The girl's is delayed by 0.2 s,
  // so it is heard 0.4 s into the step, after ShowEnd has been called.
  After(0.2f, [this] {
    for (CharacterBase* c : Cast(humanNormalGirlLove1, humanNormalLove1, humanNormalGirlLove2, humanNormalLove2, humanNormalGirlLove3, humanNormalLove3))
      if (c) c->SetActionCharacter("Dead", true);
    Effect(DataGame::deadBoySound, {.volume = 1});
    Effect(DataGame::deadGirl2Sound, {.volume = 1, .delay = 0.2f});
    ShowEnd();
  });
}
