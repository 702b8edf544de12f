/*
 * Paints one bet button: the label text is written at start from valueBet, selection swaps the
 * sprite, and SetOffered separately governs tapping and the label's tint.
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

void BetButton::SetOffered(bool offered) {
  if (engine::Button* b = button()) b->interactable = offered;
  if (textBet) textBet->SetTint(offered ? engine::Color::White() : engine::Color{1, 1, 1, 0.45f});
}
