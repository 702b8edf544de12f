#include "game/core/WatchStoryScript.h"

STORYBET_REGISTER_COMPONENT(WatchStoryScript, "WatchStoryScript")

void WatchStoryScript::Show() {
  if (animator) animator->Play("Show");
}

void WatchStoryScript::Hide() {
  // Replaying the hide clip on a hidden banner would flash it up for the clip's length.
  if (animator && !animator->IsInState("Hide") && !animator->IsInState("Hidden")) animator->Play("Hide");
}
