/*
 * Reports a press through callSelected and shows the status it is given; a press does not change
 * the star's own status.
 */
#include "game/ui/StarRateUs.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"

STORYBET_REGISTER_COMPONENT(StarRateUs, "StarRateUs")

void StarRateUs::OnCreate() {
  if (auto* button = object()->GetComponent<engine::Button>())
    button->onClick.AddListener([self = engine::Ref<StarRateUs>(this)] {
      // The index is read at the press, so a later SetIndexStar takes effect.
      if (self) self->callSelected.Invoke(self->indexStar);
    });
}

void StarRateUs::SetStatus(StarStatus status) {
  starStatus = status;
  if (imageSelected) imageSelected->SetActive(status == StarStatus::Selected);
}
