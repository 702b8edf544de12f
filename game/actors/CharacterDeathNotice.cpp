/*
 * Keeps one program-wide list of death handlers. Raise fills a record from the dying object and
 * hands it to the handlers in the order they were added.
 */
#include "game/actors/CharacterDeathNotice.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/actors/CharacterBase.h"

std::vector<std::pair<int, CharacterDeathNotice::Handler>>& CharacterDeathNotice::Listeners() {
  static std::vector<std::pair<int, Handler>> listeners;
  return listeners;
}

int CharacterDeathNotice::AddListener(Handler handler) {
  static int nextId = 0;
  // The first id is 1, so 0 never names a listener.
  Listeners().emplace_back(++nextId, std::move(handler));
  return nextId;
}

void CharacterDeathNotice::RemoveListener(int id) {
  auto& l = Listeners();
  l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& e) { return e.first == id; }), l.end());
}

void CharacterDeathNotice::Raise(CharacterBase* character, engine::Object* object) {
  if (!object) return;
  Death death;
  death.character = engine::Ref<CharacterBase>(character);
  death.object = engine::Ref<engine::Object>(object);
  death.name = object->name();
  death.time = object->world() ? object->world()->time().time : 0;
  // A listener may add or remove listeners: call a copy.
  const auto listeners = Listeners();
  // A listener removed by an earlier handler in this loop still gets this death.
  for (const auto& [id, handler] : listeners)
    if (handler) handler(death);
}
