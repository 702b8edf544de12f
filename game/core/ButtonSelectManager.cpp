/*
 * Lends buttons from one pool and takes them back. A borrowed button is bound before it is handed
 * out, and it later returns itself through ReturnToPool. Without a pool, lending gives null, the
 * list is empty and returns do nothing.
 */
#include "game/core/ButtonSelectManager.h"

#include "engine/core/Object.h"
#include "engine/io/Log.h"

STORYBET_REGISTER_COMPONENT(ButtonSelectManager, "ButtonSelectManager")

ButtonSelect* ButtonSelectManager::GetButtonSelect(int id, engine::Object* targetFollow, bool isCorrect, float width,
                                                   float height, float spaceArrow) {
  if (!buttonSelectPooling) {
    engine::Log::Info("ButtonSelectManager: no choice-button pool to lend from");
    return nullptr;
  }
  ButtonSelect* button = buttonSelectPooling->GetObjectInPooling();
  // The pool itself can yield nothing, so callers must check for null even when a pool is set.
  if (!button) return nullptr;
  button->SetValueButtonSelect(id, targetFollow, isCorrect, width, height, spaceArrow);
  return button;
}

std::vector<ButtonSelect*> ButtonSelectManager::GetButtonsSelectActive() const {
  std::vector<ButtonSelect*> active;
  if (!buttonSelectPooling) return active;
  for (auto& m : buttonSelectPooling->pooling)
    if (m && m->object()->activeInHierarchy()) active.push_back(m.get());
  return active;
}

void ButtonSelectManager::ReturnToPool(ButtonSelect* buttonSelect) {
  if (buttonSelectPooling && buttonSelect) buttonSelectPooling->ReturnObjectToPooling(buttonSelect);
}

void ButtonSelectManager::ReturnAllToPool() {
  if (buttonSelectPooling) buttonSelectPooling->ReturnAllObjectToPooling();
}
