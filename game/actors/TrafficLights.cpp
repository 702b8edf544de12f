/*
 * Switches the lamps by turning their covers on and off, with one shared method for all three
 * colours.
 */
#include "game/actors/TrafficLights.h"

STORYBET_REGISTER_COMPONENT(TrafficLights, "TrafficLights")

void TrafficLights::TurnOnRed() { Show(maskRed); }
void TrafficLights::TurnOnYellow() { Show(maskYellow); }
void TrafficLights::TurnOnGreen() { Show(maskGreen); }

// Covers are compared by object and unset ones are skipped. If `lit` itself is unset, the other
// covers are still switched on, so no lamp is uncovered.
void TrafficLights::Show(const engine::Ref<engine::Object>& lit) {
  for (auto* mask : {&maskRed, &maskYellow, &maskGreen})
    if (*mask) (*mask)->SetActive(mask->get() != lit.get());
}
