/*
 * Folds canvas groups into one state: Apply combines those on a single object, and StateAt runs it
 * from the topmost ancestor down to the object asked about.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/Object.h"

namespace engine {

STORYBET_REGISTER_COMPONENT(engine::CanvasGroup, "CanvasGroup")

CanvasGroup::State CanvasGroup::Apply(const Object& object, State state) {
  for (auto& c : object.components()) {
    if (!c->IsAlive() || !c->enabled()) continue;
    auto* g = dynamic_cast<CanvasGroup*>(c.get());
    if (!g) continue;
    if (g->ignoreParentGroups) {
      // Discards everything gathered so far, which is why ancestors must be applied first: alphas
      // of 0.5 above and 0.8 here give 0.8, not 0.4.
      state = {g->alpha, g->interactable, g->blocksRaycasts};
    } else {
      state.alpha *= g->alpha;
      state.interactable = state.interactable && g->interactable;
      state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
    }
  }
  return state;
}

CanvasGroup::State CanvasGroup::StateAt(const Object& object) {
  std::vector<const Object*> chain;
  for (const Object* o = &object; o; o = o->parent()) chain.push_back(o);
  State state;
  for (size_t i = chain.size(); i-- > 0;) state = Apply(*chain[i], state);
  return state;
}

}  // namespace engine
