#include "game/ui/PopupInforVictory.h"

#include <string>

#include "engine/core/Object.h"

STORYBET_REGISTER_COMPONENT(PopupInforVictory, "PopupInforVictory")

void PopupInforVictory::SetMultiReward(int multipleNumber) {
  numberMultipleReward = multipleNumber;
  if (textButtonMultipleReward) textButtonMultipleReward->SetText("x" + std::to_string(multipleNumber) + " Reward");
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
