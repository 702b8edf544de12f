/*
 * Steps timeScaleSave with two buttons and mirrors it in a label. Creation resets the speed and
 * the world's clock to 1 before the buttons are hooked up; afterwards the handlers change only the
 * number and its text, and SetTimeScale carries the choice to the clock.
 */
#include "game/core/NextAndPrev.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"

STORYBET_REGISTER_COMPONENT(NextAndPrev, "NextAndPrev")

void NextAndPrev::OnCreate() {
  SetDefault();
  if (buttonNextX) buttonNextX->onClick.AddListener(*this, [this] { OnClickNext(); });
  if (buttonPrevX) buttonPrevX->onClick.AddListener(*this, [this] { OnClickPrev(); });
}

void NextAndPrev::SetDefault() {
  timeScaleSave = 1;
  world()->time().SetTimeScale(1);
  UpdateLabel();
}

void NextAndPrev::SetTimeScale() { world()->time().SetTimeScale(static_cast<float>(timeScaleSave)); }

void NextAndPrev::OnClickNext() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f, 0);
  // Runs 1, 2, 3, then 1 again; a value above 3 also returns to 1.
  timeScaleSave = timeScaleSave >= kMaxSpeed ? 1 : timeScaleSave + 1;
  UpdateLabel();
}

void NextAndPrev::OnClickPrev() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f, 0);
  timeScaleSave = std::max(1, timeScaleSave - 1);
  UpdateLabel();
}

void NextAndPrev::UpdateLabel() {
  if (textX) textX->SetText("x" + std::to_string(timeScaleSave));
}
