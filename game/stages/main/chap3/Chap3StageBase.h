#pragma once
// The chapter's stage base: what its scripts share beyond the stage vocabulary.
#include "engine/render/SpriteRenderer.h"
#include "game/core/ChapStageBase.h"

class Chap3StageBase : public ChapStageBase {
 protected:
  /// The sprite's alpha set by a fade of duration 0 in an owned sequence (nothing without a sprite).
  void SetAlpha(engine::SpriteRenderer* sprite, float alpha);
};
