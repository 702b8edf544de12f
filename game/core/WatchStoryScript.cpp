/*
 * Switches the banner by playing an animator state; without an animator both calls do nothing.
 */
#include "game/core/WatchStoryScript.h"

STORYBET_REGISTER_COMPONENT(WatchStoryScript, "WatchStoryScript")

void WatchStoryScript::Show() {
  if (animator) animator->Play("Show");
}

void WatchStoryScript::Hide() {
  if (animator) animator->Play("Hide");
}
