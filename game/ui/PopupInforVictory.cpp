/*
 * Shows the multiplier as a text and ties the rainbow effect to the open popup: on when the show
 * animation ends, off as soon as Hide begins.
 */
#include "game/ui/PopupInforVictory.h"

#include <string>

#include "engine/core/Object.h"

STORYBET_REGISTER_COMPONENT(PopupInforVictory, "PopupInforVictory")

void PopupInforVictory::SetMultiReward(int multipleNumber) {
  // Stored ahead of the text check, so the multiplier is kept even without a label.
  numberMultipleReward = multipleNumber;
  if (!textButtonMultipleReward) return;
  std::string text = "x";  // appended, not "x" + ...: g++ 12 warns falsely on that at -O2
  text += std::to_string(multipleNumber);
  text += " Reward";
  textButtonMultipleReward->SetText(text);
}

void PopupInforVictory::CallShowed() {
  PopupBase::CallShowed();
  if (rainBownShowEffect) rainBownShowEffect->SetActive(true);
  if (CallShowedEvent) {
    auto event = CallShowedEvent;  // it may replace itself
    event();
  }
}

void PopupInforVictory::Hide() {
  PopupBase::Hide();
  if (rainBownShowEffect) rainBownShowEffect->SetActive(false);
}
