/*
 * Writes the coin label at start and swaps the sprite on selection; a missing label or image is
 * skipped.
 */
#include "game/core/BetButton.h"

#include <string>

STORYBET_REGISTER_COMPONENT(BetButton, "BetButton")

void BetButton::OnStart() {
  if (textBet) textBet->SetText("<sprite=0> " + std::to_string(valueBet));
  isSelected = false;
}

void BetButton::SetSelect(bool selected) {
  isSelected = selected;
  if (imageSelect) imageSelect->SetSprite(selected ? spriteSelected : spriteNonSelect);
}
