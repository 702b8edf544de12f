#pragma once
// Interfaces through which animators (and fades) drive components they know nothing about.
//
// A component that has a colour an animation may write (a sprite, an image, a text, a skeleton)
// derives from ColorTarget as well as from Component; one with a plain opacity (a canvas group)
// derives from AlphaTarget. Animator clips look these up by dynamic_cast, so renderers and UI
// widgets opt in by inheriting, with no link to the animation code.
//
// Components that implement neither can still be driven through their registered fields (see
// Animator.h): a "color" field of type Color, an "alpha" float field, or any other described field.
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(const Color& color) = 0;
  /// Alpha only; the default goes through the colour.
  virtual void SetAlpha(float alpha) {
    Color c = GetColor();
    c.a = alpha;
    SetColor(c);
  }
  virtual float GetAlpha() const { return GetColor().a; }
};

class AlphaTarget {
 public:
  virtual ~AlphaTarget() = default;
  virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

/// Named float properties beyond colour and alpha ("fillAmount", ...): a component that offers
/// them answers true for the names it knows.
class FloatPropertyTarget {
 public:
  virtual ~FloatPropertyTarget() = default;
  virtual bool SetAnimatedFloat(std::string_view property, float value) = 0;
  virtual bool GetAnimatedFloat(std::string_view property, float& value) const = 0;
};

}  // namespace engine
