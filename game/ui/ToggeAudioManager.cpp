/*
 * Displays the state it is passed and stores none; a missing picture or title is skipped without
 * affecting the rest.
 */
#include "game/ui/ToggeAudioManager.h"

#include "engine/core/Object.h"

STORYBET_REGISTER_COMPONENT(ToggeAudioManager, "ToggeAudioManager")

void ToggeAudioManager::SetValue(bool isOn) {
  if (imageOn) imageOn->SetActive(isOn);
  if (imageOff) imageOff->SetActive(!isOn);
  if (textTitle) textTitle->SetText(titleTogge + ":" + (isOn ? "True" : "False"));
}
