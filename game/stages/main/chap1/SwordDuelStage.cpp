/*
 * Moves two fighters in parallel, first to their places for the question and later to the fight.
 * Both moves use one sequence, so a single callback can act when both have arrived.
 */
#include "game/stages/main/chap1/SwordDuelStage.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"

namespace {

// One duration for both runs: whatever the distances, the two arrive together and the idle
// callback suits both.
constexpr float kRunInSeconds = 2.5f;

void RunBoth(CharacterBase& a, CharacterBase& b) {
  a.SetActionCharacter("Run", true);
  b.SetActionCharacter("Run", true);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayLooppedSound(DataGame::runSound, 1, 0);
}

}  // namespace

void SwordDuelStage::RunIn(CharacterBase& sword, float swordX, CharacterBase& rival, float rivalX) {
  sword.TurnOnEmoji(CharacterEmoji::Smirk, 0);
  rival.TurnOnEmoji(CharacterEmoji::Smirk, 0);
  RunBoth(sword, rival);
  // The callback comes 2.5 s later, so each fighter is tested before use.
  engine::Ref<CharacterBase> a(&sword), b(&rival);
  GetSequence()
      .Append(MoveX(sword, swordX, kRunInSeconds))
      .Join(MoveX(rival, rivalX, kRunInSeconds))
      .AppendCallback([this, a, b] {
        StopLoops();
        if (a) a->SetActionCharacter("Idle", true);
        if (b) b->SetActionCharacter("Idle", true);
        QuestionStep();
      });
}

void SwordDuelStage::RunToMiddle(CharacterBase& sword, float swordX, float swordSeconds, CharacterBase& rival,
                                 float rivalX, float rivalSeconds) {
  sword.TurnOffEmoji(true);
  rival.TurnOffEmoji(true);
  RunBoth(sword, rival);
  GetSequence()
      .Append(MoveX(sword, swordX, swordSeconds))
      .Join(MoveX(rival, rivalX, rivalSeconds))
      .InsertCallback(std::max(swordSeconds, rivalSeconds), EndStep());
}
