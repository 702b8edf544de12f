/*
 * Two pieces of a toilet-door scene: a seated man smiles for half a second, and another limps up
 * and knocks. The knock comes back as an open sequence, to which the caller adds what follows.
 */
#include "game/stages/love/ToiletStage.h"

#include "engine/tween/Tweens.h"

void ToiletStage::ContentOnTheToilet(HumanNormal& seated) {
  seated.SetActionCharacter(HumanNormal::idleSitDownAnim, true);
  seated.TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
  After(0.5f, EndStep());
}

engine::Sequence ToiletStage::KnockOnTheDoor(HumanNormal& comer, float doorX, engine::Ref<AudioPlayer>& limp) {
  comer.TurnOnEmoji(CharacterEmoji::Uncomfortable2, 0);
  if (AudioManager* audio = AudioManager::Instance())
    limp = engine::Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::walkHurtSound, 1, 0));
  comer.SetActionCharacter(HumanNormal::walkHurtAnim, true);
  const engine::Ref<HumanNormal> who(&comer);
  // The callback keeps its own refs, because `comer` and `limp` are the caller's references and
  // may be gone or reassigned after the 5 s walk. Without an audio manager, `limp` stays as
  // passed.
  const engine::Ref<AudioPlayer> sound = limp;
  return GetSequence()
      .Append(engine::Tweens::MoveX(engine::Ref<engine::Object>(comer.object()), doorX, 5).SetEase(engine::Ease::Linear))
      .AppendCallback([who, sound] {
        if (sound) sound->Stop();
        Effect(DataGame::knockTheDoorSound);
        Effect(DataGame::talkSound);
        if (!who) return;
        who->SetActionCharacter(HumanNormal::commandAnim, true);
        who->TurnOnEmoji(CharacterEmoji::Confident, 1.5f);
      });
}

void ToiletStage::Shift(CharacterBase& c, float dx, float dy) {
  const engine::Vec3 p = c.object()->transform().position();
  c.object()->transform().SetPosition({p.x + dx, p.y + dy, 0});
}
