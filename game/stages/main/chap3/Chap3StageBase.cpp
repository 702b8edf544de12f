/*
 * Changes a sprite's alpha through a tween that outlives the call, so its callbacks hold a Ref and
 * test it.
 */
#include "game/stages/main/chap3/Chap3StageBase.h"

#include "engine/tween/Tweens.h"

void Chap3StageBase::SetAlpha(engine::SpriteRenderer* sprite, float alpha) {
  if (!sprite) return;
  engine::Ref<engine::SpriteRenderer> target(sprite);
  // White merely stands in for a lost sprite; the setter then writes nothing.
  auto get = [target] { return target ? target->color : engine::Color::White(); };
  auto set = [target](engine::Color c) {
    if (target) target->color = c;
  };
  GetSequence().Append(engine::Tweens::Fade(engine::Ref<engine::Trackable>(sprite), get, set, alpha, 0));
}
