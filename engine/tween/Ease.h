#pragma once
// Easing curves of the tweening service: maps linear progress 0..1 to eased progress.
#include "engine/core/Registry.h"

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
STORYBET_ENUM_RANGE(Ease, Linear, InOutBounce)

/// Eased progress for linear progress t in 0..1. Every curve maps 0 to 0 and 1 to 1; the Back and
/// Elastic curves overshoot in between.
float EaseValue(Ease ease, float t);

}  // namespace engine
