#pragma once
// What love-story levels 9 and 10 share at the toilet door: a man sits on the toilet, content,
// and another limps up in need, knocks and orders him out.
#include "engine/tween/Tween.h"
#include "game/actors/HumanNormal.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class ToiletStage : public ChapStageBase {
 protected:
  /// Step1 (0.5 s): the man on the toilet sits smiling.
  void ContentOnTheToilet(HumanNormal& seated);
  /// The knock: the man in need limps to `doorX` in 5 s on the kept `limp` sound, then orders at the
  /// door (knock, talk, a confident bubble 1.5 s later). The returned sequence stands at 5 s: append
  /// what follows.
  engine::Sequence KnockOnTheDoor(HumanNormal& comer, float doorX, engine::Ref<AudioPlayer>& limp);
  /// Puts `c` at its position moved by (dx, dy), z 0.
  static void Shift(CharacterBase& c, float dx, float dy);
};
