/*
 * Stages the march, the shielded fire and the take-off shared by derived stages. The fire's sound
 * lives in a member because separate callbacks start and stop it.
 */
#include "game/stages/main/chap3/DragonShieldStage.h"

// The loops below use these pointers untested, so all three men must be set.
std::array<CharacterBase*, 3> DragonShieldStage::Men() const {
  return {king.get(), humanSword.get(), normalShieldMan.get()};
}

// Timers run beside the march: smirk at 2 s, arrival at 3 s, fire from 4.5 to 6 s, question at 8
// s.
void DragonShieldStage::MarchAndShield() {
  dragon->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
  for (CharacterBase* man : Men()) man->TurnOnEmoji(CharacterEmoji::Angry, 0);
  engine::Ref<AudioPlayer> walk = Loop(DataGame::walkSound);
  for (CharacterBase* man : Men()) man->SetActionCharacter("Walk", true);
  // Moving the parent carries all three men with one tween.
  GetSequence().Append(MoveX(groupCharacter, X(pointMoveGroupCharacter), 3)).AppendCallback([this, walk] {
    StopSound(walk);
    for (CharacterBase* man : Men()) man->SetActionCharacter("Idle", true);
  });
  After(2, [this] { dragon->TurnOnEmoji(CharacterEmoji::Smirk, 0); });
  After(4.5f, [this] {
    fireDragonSound = Loop(DataGame::dragonFireSound);
    dragon->SetActionCharacter(DragonScript::groundStartAnim, false);
    // The breath without attack: the shield holds and nobody burns.
    dragon->AddActionCharacter(DragonScript::groundAttackAnim, true, 0).OnStart(*this, [this](engine::TrackEntry) {
      dragon->ShowFire(true, false);
      dragon->TurnOnEmoji(CharacterEmoji::Angry, 0);
    });
    normalShieldMan->SetActionCharacter("Def", true);
  });
  After(6, [this] {
    dragon->AddActionCharacter(DragonScript::idleAnim, true, 0);
    dragon->ShowFire(false, true);
    StopSound(fireDragonSound);
  });
  After(8, [this] {
    for (CharacterBase* man : Men()) man->TurnOnEmoji(CharacterEmoji::Smirk, 0);
    QuestionStep();
  });
}

// Returns at once; the caller learns of progress through callbackPoint and must stop
// flyDragonSound itself.
void DragonShieldStage::TakeOff(std::function<void(int)> callbackPoint) {
  flyDragonSound = Loop(DataGame::dragonFlySound);
  dragon->SetActionCharacter(DragonScript::flyStartAnim, true);
  dragon->AddActionCharacter(DragonScript::flyAnim, true, 0);
  StartMove(*dragon, pointsDragon, speedDragon, std::move(callbackPoint));
}
