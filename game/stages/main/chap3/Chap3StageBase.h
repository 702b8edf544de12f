#pragma once
// The chapter's stage base: the one-line sound, position and move helpers its scripts share.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class Chap3StageBase : public ChapStageBase {
 protected:
  /// A looped sound with no delay; its player (none without an audio manager).
  static AudioPlayer* Loop(const char* sound, float volume = 1);
  /// A one-shot effect at volume 0.8.
  static void Effect(const char* sound, float delay = 0);
  /// Stops every looped sound at once.
  static void StopLoops();
  /// Stops a kept player, if there is one.
  static void Stop(const engine::Ref<AudioPlayer>& player);
  /// World x of an object or of a component's object.
  static float X(const engine::Ref<engine::Object>& o) { return o->transform().position().x; }
  static float X(const engine::Component& c) { return c.transform().position().x; }
  /// A linear move along world x, its target fixed now.
  static engine::Tween MoveX(engine::Object* who, float x, float seconds);
  static engine::Tween MoveX(const engine::Ref<engine::Object>& who, float x, float seconds) {
    return MoveX(who.get(), x, seconds);
  }
  static engine::Tween MoveX(engine::Component& who, float x, float seconds) { return MoveX(who.object(), x, seconds); }
  /// Local scale (1, 1, 1) or (-1, 1, 1).
  static void FaceRight(engine::Component& c) { c.transform().SetLocalScale({1, 1, 1}); }
  static void FaceLeft(engine::Component& c) { c.transform().SetLocalScale({-1, 1, 1}); }
  /// The sprite's alpha set by a fade of duration 0 in an owned sequence (nothing without a sprite).
  void SetAlpha(engine::SpriteRenderer* sprite, float alpha);
};
