#include "engine/ui/CanvasGroup.h"

#include "engine/core/Object.h"

namespace engine {

STORYBET_REGISTER_COMPONENT(engine::CanvasGroup, "CanvasGroup")

CanvasGroup::State CanvasGroup::Apply(const Object& object, State state) {
  // Most objects hold no group and the others one: the remembered answers say which without a
  // type test.
  CanvasGroup* first = object.GetComponent<CanvasGroup>();
  if (!first) return state;
  if (object.CountComponents<CanvasGroup>() == 1) return first->enabled() ? first->Combine(state) : state;
  for (auto& c : object.components()) {
    if (!c->IsAlive() || !c->enabled()) continue;
    if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) state = g->Combine(state);
  }
  return state;
}

CanvasGroup::State CanvasGroup::Combine(State above) const {
  if (ignoreParentGroups) return {alpha, interactable, blocksRaycasts};
  return {above.alpha * alpha, above.interactable && interactable, above.blocksRaycasts && blocksRaycasts};
}

CanvasGroup::State CanvasGroup::StateAt(const Object& object) {
  // From the root down (a group may ignore those above it), on the stack.
  const Object* parent = object.parent();
  return Apply(object, parent ? StateAt(*parent) : State{});
}

}  // namespace engine
