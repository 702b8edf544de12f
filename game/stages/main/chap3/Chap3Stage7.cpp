/*
 * Plays a five-step spider scene as a chain of coroutines. OnStart takes the cast and starts
 * RunStep, which calls the method for stepAction, waits, advances stepAction and starts itself
 * again. The step methods return at once: they only set tweens, timers and animation handlers
 * going, and those end the step or raise the question later. Deaths, breaking webs and the final
 * escape hang on animation events, so they follow the animations rather than fixed times. Steps
 * hand state on: Swallowed shrinks the fourth swordsman to nothing and TheWayOut restores him, so
 * their order matters.
 */
#include "game/stages/main/chap3/Chap3Stage7.h"

#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap3Stage7, "Chap3Stage7")

void Chap3Stage7::OnCreate() {
  Chap3StageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap3Stage7::OnStart() {
  Chap3StageBase::OnStart();
  TakeCast(spider, normalSword1, normalSword2, normalSword3, normalSword4);
  StartRoutine(RunStep());
}

void Chap3Stage7::SetDataStart() {
  Chap3StageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap3Stage7::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: ThePrisoners(); break;
    case StepAction::Step2: ThreeKills(); break;
    case StepAction::Step3: TheFourthBreaksFree(); break;
    case StepAction::Step4: Swallowed(); break;
    case StepAction::Step5: TheWayOut(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  // Advance before restarting: the new routine switches on stepAction. This routine then ends, so
  // the chain does not pile up.
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// ---- the spider's beats

engine::Tween Chap3Stage7::SpiderTo(engine::Vec3 to, float seconds) {
  // The duration is fixed, not the speed: 6 units in 1.5 s is 4 units per second, 3 units is 2.
  return engine::Tweens::Move(engine::Ref<engine::Object>(spider->object()), to, seconds).SetEase(engine::Ease::Linear);
}

engine::TrackEntry Chap3Stage7::Bite(HumanSword& victim, engine::SkeletonAnimation& web) {
  // The spider has arrived, so its steps fall silent; the player stays in walkSpider_ for
  // ThreeKills to replay.
  StopSound(walkSpider_);
  engine::TrackEntry bite = spider->SetActionCharacter("Attack", false);
  spider->AddActionCharacter("Idle", true, 0);
  Effect(DataGame::spiderAttackSound);
  engine::Ref<HumanSword> who(&victim);
  engine::Ref<engine::SkeletonAnimation> broken(&web);
  // The handler runs after this call has returned, so it holds Refs and tests them instead of
  // keeping the reference parameters.
  bite.OnEvent(*this, [this, who, broken](engine::TrackEntry, const engine::AnimationEvent&) {
    if (who) DeathRoutine(*who);
    if (broken) broken->SetAnimation(0, "Break", false);
  });
  // Returned so that the caller can hang more on the same bite, as the third kill does to end the
  // step.
  return bite;
}

// ---- the steps

// Step1: the four hang afraid in their webs; the spider is hungry (1.5 s).
void Chap3Stage7::ThePrisoners() {
  for (engine::SkeletonAnimation* web : {spiderWeb1.get(), spiderWeb2.get(), spiderWeb3.get(), spiderWeb4.get()})
    if (web) web->SetAnimation(0, "Idle", true);
  for (HumanSword* s : {normalSword1.get(), normalSword2.get(), normalSword3.get(), normalSword4.get()}) {
    s->SetActionCharacter("Scare", true);
    s->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
  }
  spider->SetActionCharacter("Idle", true);
  spider->TurnOnEmoji(CharacterEmoji::BigMeat, 0);
  After(1.5f, EndStep());
}

// Step2: the spider walks from one web to the next and kills three; the step ends a second after
// the third bite.
void Chap3Stage7::ThreeKills() {
  // All three targets are read before the sequence is built, since its moves are created now and
  // not when they play. Walks start at 0, 3 and 6 s and the bites at 1.5, 4.5 and 7.5 s; each 1.5
  // s interval gives a bite time to play before "Walk" replaces it.
  const engine::Vec3 at1 = normalSword1->transform().position();
  const engine::Vec3 at2 = normalSword2->transform().position();
  const engine::Vec3 at3 = normalSword3->transform().position();
  walkSpider_ = Loop(DataGame::spiderWalkSound);
  spider->SetActionCharacter("Walk", true);
  GetSequence()
      .Append(SpiderTo(at1, 1.5f))
      .AppendCallback([this] { Bite(*normalSword1, *spiderWeb1); })
      .AppendInterval(1.5f)
      .AppendCallback([this] {
        if (walkSpider_) walkSpider_->Replay();
        spider->SetActionCharacter("Walk", true);
      })
      .Append(SpiderTo(at2, 1.5f))
      .AppendCallback([this] { Bite(*normalSword2, *spiderWeb2); })
      .AppendInterval(1.5f)
      .AppendCallback([this] {
        if (walkSpider_) walkSpider_->Replay();
        Face(*spider, Side::Left);
        spider->SetActionCharacter("Walk", true);
      })
      .Append(SpiderTo(at3, 1.5f))
      .AppendCallback([this] {
        // The end is timed from the bite's event, not from the start of the attack, so a change to
        // the animation moves it too.
        Bite(*normalSword3, *spiderWeb3).OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
          After(1, EndStep());
        });
      });
}

// Step3: the spider walks to the middle; the fourth slashes his web, drops down and smirks, the
// spider smirks back; the question 1.5 s after he lands.
void Chap3Stage7::TheFourthBreaksFree() {
  engine::Ref<AudioPlayer> walk = Loop(DataGame::spiderWalkSound);
  spider->SetActionCharacter("Walk", true);
  GetSequence().Append(SpiderTo({0, 0, 0}, 1.5f)).AppendCallback([this, walk] {
    StopSound(walk);
    spider->SetActionCharacter("Idle", true);
  });
  const float groundY = pointMoveS4->transform().position().y;
  // Runs beside the spider's walk: the slash starts at 0.8 s, while the spider is still 0.7 s from
  // the middle.
  After(0.8f, [this, groundY] {
    normalSword4->SetActionCharacter("Slash", false).OnEvent(*this, [this, groundY](engine::TrackEntry, const engine::AnimationEvent&) {
      spiderWeb4->SetAnimation(0, "Break", false);
      normalSword4->TurnOnEmoji(CharacterEmoji::Smirk, 0);
      normalSword4->SetActionCharacter("Jump_Down", true);
      // A new sequence, because its start depends on the slash event. The drop takes 0.5 s, so the
      // question comes 2 s after that event.
      GetSequence()
          .Append(engine::Tweens::MoveY(engine::Ref<engine::Object>(normalSword4->object()), groundY, 0.5f)
                      .SetEase(engine::Ease::Linear))
          .AppendCallback([this] {
            normalSword4->SetActionCharacter("Jump_End", false);
            normalSword4->AddActionCharacter("Idle", true, 0);
            spider->TurnOnEmoji(CharacterEmoji::Smirk, 0);
          })
          .AppendInterval(1.5f)
          .AppendCallback([this] { QuestionStep(); });
    });
    Effect(DataGame::slashSound);
  });
}

// Step4, after Play: the spider walks up and swallows him whole.
void Chap3Stage7::Swallowed() {
  engine::Ref<AudioPlayer> walk = Loop(DataGame::spiderWalkSound);
  Face(*spider, Side::Left);
  spider->SetActionCharacter("Walk", true);
  // The target is his position as this step begins, which is where his drop in Step3 left him.
  GetSequence().Append(SpiderTo(normalSword4->transform().position(), 1.5f)).AppendCallback([this, walk] {
    StopSound(walk);
    Effect(DataGame::spiderAttackSound);
    spider->SetActionCharacter("Attack", false).OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
      Effect(DataGame::deadBoySound);
      const engine::Vec3 at = spider->transform().position();
      // Scale zero makes him vanish without destroying him; TheWayOut needs the same object again.
      normalSword4->transform().SetLocalScale({0, 0, 0});
      // Placed now where he will reappear: with the spider at x 2, y -1 he comes out at x 3.5, y
      // -0.8.
      normalSword4->transform().SetPosition({at.x + 1.5f, at.y + 0.2f, 0});
      normalSword4->TurnOffEmoji(false);
      if (normalSword4->buttonSelect) normalSword4->buttonSelect->Hide();
      // The step ends at the bite's event, so the two seconds of TheWayOut run from about here and
      // not from the end of the attack.
      isRunningStep = false;
    });
    spider->AddActionCharacter("Win", true, 0);
  });
}

// Step5: two seconds later he slashes his way out and the spider dies. The step never ends by
// itself.
void Chap3Stage7::TheWayOut() {
  After(2, [this] {
    // Swallowed hid the button; it comes back only if it is the selected one.
    if (ButtonSelect* button = normalSword4->buttonSelect.get(); button && button->isSelected) button->Show();
    // Full size again, with x negative so that he is mirrored.
    normalSword4->transform().SetLocalScale({-1, 1, 1});
    engine::TrackEntry slash = normalSword4->SetActionCharacter("Slash", false);
    // The laugh waits for "Win" to start, which is after the slash, although it is queued here.
    normalSword4->AddActionCharacter("Win", true, 0).OnStart(*this, [](engine::TrackEntry) { Effect(DataGame::laughSound); });
    Effect(DataGame::slashSound);
    slash.OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
      Effect(DataGame::spiderDieSound);
      normalSword4->ExploreBlood(1.3f);
      spider->TurnOffEmoji(true);
      spider->SetActionCharacter("Fall", false);
      spider->AddActionCharacter("Dead", true, 0);
      spider->HandleDestroy();
      ShowEnd();
    });
  });
}
