/*
 * Runs the toilet-door scene as a chain of steps: RunStep builds the current step, waits for it to
 * be over, advances stepAction and starts itself again. Steps mostly set up animations and tweens
 * and return at once; the handlers of the two men's pick-up events then carry the story on, moving
 * each prop from the stage to a hand and from the hand into flight. Step3 moves on through
 * QuestionStep and Step4 through ShowEnd, so neither appends EndStep.
 */
#include "game/stages/love/LoveStoryChap1Stage9.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LoveStoryChap1Stage9, "LoveStoryChap1Stage9")

namespace {
/// Lets go of a held prop: it drops under the stage and flies off under a one-off force.
void Launch(engine::Object& prop, engine::Object& stage, engine::Vec2 force) {
  // Taken off the hand first, so that the prop stops following the skeleton before physics moves
  // it.
  prop.SetParent(&stage, true);
  if (auto* box = prop.GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
  // A body already on the prop is reused, and one is added only when there is none, since the
  // force needs a body to act on.
  auto* body = prop.GetComponent<engine::Rigidbody2D>();
  if (!body) body = prop.AddComponent<engine::Rigidbody2D>();
  body->AddForce(force);
}
}  // namespace

void LoveStoryChap1Stage9::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void LoveStoryChap1Stage9::OnStart() {
  ChapStageBase::OnStart();
  // Both men get their stage before the first step is started, because the steps drive them from
  // then on.
  if (humanNormalLeft) humanNormalLeft->chapStage = engine::Ref<ChapStageBase>(this);
  if (humanNormalRight) humanNormalRight->chapStage = engine::Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void LoveStoryChap1Stage9::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine LoveStoryChap1Stage9::RunStep() {
  // Raised before the step is built, so that the step's own ending, which comes later, is not
  // overwritten.
  isRunningStep = true;
  if (!humanNormalLeft || !humanNormalRight || !pointMoveHumanLeftIn) co_return;  // a broken scene: nothing to tell
  switch (stepAction) {
    case StepAction::Step1:
      ContentOnTheToilet(*humanNormalRight);
      break;
    case StepAction::Step2:
      // The sequence that comes back is extended here: two more seconds pass after the knocking
      // scene before the step ends.
      KnockOnTheDoor(*humanNormalLeft, pointMoveHumanLeftIn->transform().position().x, soundWalk)
          .AppendInterval(2)
          .AppendCallback(EndStep());
      break;
    case StepAction::Step3:
      TearTheDoorOff();  // the question comes once the pick-up has finished
      break;
    case StepAction::Step4:
      ThrowTheToilet();  // ends through ShowEnd
      break;
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

void LoveStoryChap1Stage9::TearTheDoorOff() {
  HumanNormal& breaker = *humanNormalLeft;
  // The "Hold", "Rotation" and "Throw" events of this one clip do the work on the door. The idle
  // queued behind it starts when the clip is over, so its start serves as the end signal.
  breaker.SetActionCharacter(HumanNormal::pickUpAnim, false)
      .OnEvent(*this, [this](engine::TrackEntry entry, const engine::AnimationEvent& e) { PickUpNormalHumanLeft(entry, e); });
  breaker.AddActionCharacter(HumanNormal::idleAnim, true, 0).OnStart(*this, [this](engine::TrackEntry) {
    // Undoes the mirroring to -1 that the "Rotation" event applied.
    if (humanNormalLeft) humanNormalLeft->object()->transform().SetLocalScale({1, 1, 1});
    if (humanNormalRight) humanNormalRight->TurnOnEmoji(CharacterEmoji::Think, 0);
    After(1, [this] { QuestionStep(); });
  });
}

void LoveStoryChap1Stage9::ThrowTheToilet() {
  HumanNormal& seated = *humanNormalRight;
  seated.SetActionCharacter(HumanNormal::idleAnim, true);
  const engine::Vec3 p = seated.object()->transform().position();
  // A move of zero duration places him at once: from x 3 he goes to 3.2, at the door point's
  // height and z 0. The pick-up follows 0.2 s later.
  GetSequence()
      .Append(engine::Tweens::Move(engine::Ref<engine::Object>(seated.object()),
                                   {p.x + 0.2f, pointMoveHumanLeftIn->transform().position().y, 0}, 0))
      .AppendInterval(0.2f)
      .AppendCallback([this] {
        if (!humanNormalRight) return;
        engine::TrackEntry pickUp = humanNormalRight->SetActionCharacter(HumanNormal::pickUpAnim, false);
        // Events speed up with the clip: one set at 1.3 s arrives after 1 s, and the throw with
        // it.
        pickUp.SetTimeScale(1.3f);
        pickUp.OnEvent(*this, [this](engine::TrackEntry entry, const engine::AnimationEvent& e) { PickUpNormalHumanRight(entry, e); });
        humanNormalRight->AddActionCharacter(HumanNormal::idleAnim, true, 0);
      });
}

void LoveStoryChap1Stage9::PickUpNormalHumanLeft(engine::TrackEntry /*trackEntry*/, const engine::AnimationEvent& e) {
  if (!door) return;
  if (e.name == "Hold") {
    if (handHumanLeft) door->SetParent(handHumanLeft.get(), true);
    Effect(DataGame::smashTheDoorSound);
  } else if (e.name == "Rotation") {
    if (humanNormalLeft) humanNormalLeft->object()->transform().SetLocalScale({-1, 1, 1});
  } else if (e.name == "Throw") {
    // Negative x sends the door left, positive y lifts it. The crash is timed at 0.7 s and does
    // not wait for a collision.
    Launch(*door, *object(), {-2000, 500});
    Effect(DataGame::throwSound);
    Effect(DataGame::crashSound, {.delay = 0.7f});
  }
}

void LoveStoryChap1Stage9::PickUpNormalHumanRight(engine::TrackEntry /*trackEntry*/, const engine::AnimationEvent& e) {
  if (!toilet) return;
  if (e.name == "Hold") {
    if (handHumanRight) toilet->SetParent(handHumanRight.get(), true);
    Effect(DataGame::smashTheDoorSound);
  } else if (e.name == "Throw") {
    // He becomes dynamic before the toilet is launched, so that physics can already move him when
    // it reaches him.
    if (humanNormalLeft)
      if (auto* body = humanNormalLeft->object()->GetComponent<engine::Rigidbody2D>())
        body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    Launch(*toilet, *object(), {-4000, 0});
    Effect(DataGame::throwSound);
    // The hit is a timer, not a contact: 0.2 s has to match the flight time, so a change of force
    // or distance calls for a new delay.
    After(0.2f, [this] {
      Effect(DataGame::crashSound);
      Effect(DataGame::deadBoySound);
      // The hit and his falling body show this death: no death animation, blood or fade.
      if (humanNormalLeft) humanNormalLeft->NoticeDeath();
      if (humanNormalRight) humanNormalRight->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
      ShowEnd();
    });
  }
}
