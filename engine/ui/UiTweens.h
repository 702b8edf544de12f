#pragma once
// Tween factories for UI values, built on the generic forms of engine/tween/Tweens.h. Each stops
// silently once its target is destroyed.
#include "engine/core/Ref.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine::Tweens {

/// An image's fill amount (a loading bar), 0..1.
Tween FillAmount(Ref<Image> image, float to, float duration);
/// A graphic's colour alpha (images, texts); a colour change made meanwhile is kept.
Tween Fade(Ref<Graphic> graphic, float alpha, float duration);
/// A canvas group's alpha.
Tween Fade(Ref<CanvasGroup> group, float alpha, float duration);
/// A graphic's whole colour.
Tween ToColor(Ref<Graphic> graphic, Color to, float duration);

}  // namespace engine::Tweens
