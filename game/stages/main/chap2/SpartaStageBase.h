#pragma once
// The beats the Spartan stories of chapter 2 share beyond the stage vocabulary: a figure's scale
// set whole (the drills turn figures by more than a facing), and an attack played once with
// "Idle" queued behind it.
#include "engine/anim/AnimationState.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/actors/CharacterBase.h"
#include "game/core/ChapStageBase.h"

class SpartaStageBase : public ChapStageBase {
 protected:
  static void SetScale(engine::Component& figure, engine::Vec3 scale) { figure.object()->transform().SetLocalScale(scale); }

  /// `animation` once, then "Idle" queued looped (delay 0); the entry of `animation`, to hook.
  static engine::TrackEntry OnceThenIdle(CharacterBase& figure, const char* animation);
};
