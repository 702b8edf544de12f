/*
 * Turns a step number into one of the shared scenes and adds the arrival of the fighters and the
 * archers' duel. A false result leaves the step to the calling stage; on true the scene clears
 * isRunningStep itself or, at the arrival, opens the question.
 */
#include "game/stages/main/chap1/PrincessPitStage.h"

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "game/core/DataGame.h"

void PrincessPitStage::TakePrincessCast() {
  TakeCast(humanNormal1, humanNormal2, humanNormal3, humanSword, humanGiant, humanPrincess, humanBow, monter);
}

bool PrincessPitStage::RunSharedStep(int step, float plankWalkSeconds, bool kickLooped) {
  switch (step) {
    case 0: FirstManWalksToPit(); return true;
    case 1: FirstManJumpsIntoTrap(); return true;
    case 2: SecondManJumpsThePit(); return true;
    case 3: ThirdManLaysThePlank(plankWalkSeconds, kickLooped); return true;
    case 4: GiantSwordsmanAndArcherArrive(); return true;
    case 5: isRunningStep = false; return true;  // empty: after Play straight on
    case 6: BigManAndMonsterKillEachOther(*humanGiant, -2, false); return true;
    case 7: ArchersShootEachOther(); return true;
    default: return false;
  }
}

void PrincessPitStage::GiantSwordsmanAndArcherArrive() {
  const float x = targetMoveToInScene->transform().position().x;
  // The giant leads and the others stop behind him: with x = 10 he stands at 10, the archer at 7.2
  // and the swordsman at 6.
  RunInAndAsk({{humanGiant.get(), x}, {humanSword.get(), x - 4}, {humanBow.get(), x - 2.8f}});
}

void PrincessPitStage::ArchersShootEachOther() {
  humanBow->SetActionCharacter("Run", true);
  Loop(DataGame::runSound);
  // The arrows' callbacks run later, so they reach the stage through this Ref and do nothing once
  // it is gone.
  engine::Ref<PrincessPitStage> self(this);
  GetSequence()
      .Append(engine::Tweens::MoveX(engine::Ref<engine::Object>(humanBow->object()), targetMoveBeforePit->transform().position().x, 2))
      .AppendCallback([this, self] {
        humanBow->SetActionCharacter("Bow_Attack", false).OnEvent(*this, [this, self](engine::TrackEntry, const engine::AnimationEvent&) {
          StopLoops();
          Effect(DataGame::archerSound);
          Effect(DataGame::hitSound);
          engine::Vec3 at = humanBowMonter->transform().position();
          // The aim is a fixed point, taken when the animation event fires and raised 1.3 above
          // the rival's position.
          at.y += 1.3f;
          humanBow->ShotLine(at,
                             [self] {
                               if (!self) return;
                               self->DeathRoutine(*self->humanBowMonter, DataGame::deadBoySound, 1.3f, BubbleOff::None);
                               // This hit alone ends the step; the rival's arrow kills humanBow
                               // without touching the flag.
                               self->isRunningStep = false;
                             },
                             true);
        });
      });
  // The rival draws 0.1 s before humanBow's 2 s run ends, so the two shots overlap.
  After(1.9f, [this, self] {
    Effect(DataGame::archerSound);
    humanBowMonter->SetActionCharacter("Bow_Attack", false).OnEvent(*this, [this, self](engine::TrackEntry, const engine::AnimationEvent&) {
      Effect(DataGame::hitSound);
      humanBowMonter->Shot(humanBow->object(),
                           [self] {
                             if (!self) return;
                             self->DeathRoutine(*self->humanBow, DataGame::deadBoySound, 1.3f, BubbleOff::None);
                           },
                           true);
    });
  });
}
