/*
 * Builds tweens for UI values by handing the generic tween forms three things: the object the
 * tween is bound to, a getter and a setter. The lambdas hold a Ref and test it on every call, so a
 * call after the widget is destroyed reads a zero or default value and writes nothing.
 */
#include "engine/ui/UiTweens.h"

namespace engine::Tweens {

Tween FillAmount(Ref<Image> image, float to, float duration) {
  return To(
      Ref<Trackable>(image.get()), [image] { return image ? image->fillAmount : 0.0f; },
      [image](float v) {
        if (image) image->SetFillAmount(v);
      },
      to, duration);
}

Tween Fade(Ref<Graphic> graphic, float alpha, float duration) {
  return Fade(
      Ref<Trackable>(graphic.get()), [graphic] { return graphic ? graphic->color : Color(); },
      [graphic](Color c) {
        if (graphic) graphic->color = c;
      },
      alpha, duration);
}

// Alpha is a plain float here, so the float form is enough; a graphic's alpha sits inside its
// Color and needs the colour-based form.
Tween Fade(Ref<CanvasGroup> group, float alpha, float duration) {
  return To(
      Ref<Trackable>(group.get()), [group] { return group ? group->alpha : 0.0f; },
      [group](float v) {
        if (group) group->alpha = v;
      },
      alpha, duration);
}

Tween ToColor(Ref<Graphic> graphic, Color to, float duration) {
  return ToColor(
      Ref<Trackable>(graphic.get()), [graphic] { return graphic ? graphic->color : Color(); },
      [graphic](Color c) {
        if (graphic) graphic->color = c;
      },
      to, duration);
}

}  // namespace engine::Tweens
