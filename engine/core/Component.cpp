/*
 * Gives a component its run-wide id and passes its enable changes and routines on to the world of
 * its owning object. The owner and type are null until the component is attached, so most calls
 * here check for them first.
 */
#include "engine/core/Component.h"

#include <atomic>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace engine {

int NextInstanceId() {
  // Negative and strictly decreasing: unique for the whole run, across worlds.
  static std::atomic<int> next{-1};
  // Returns the value before the subtraction: the first id is -1, the next -2. The atomic step
  // keeps ids distinct across threads.
  return next.fetch_sub(1);
}

Component::Component() : instanceId_(NextInstanceId()) {}
Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World* Component::world() const { return owner_ ? owner_->world() : nullptr; }

const std::string& Component::TypeName() const {
  static const std::string empty;
  return type_ ? type_->name : empty;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new flag is kept in any case, but the world is told only about a living, created component
  // on an active object.
  if (!IsAlive() || !owner_ || !owner_->activeInHierarchy() || !created_) return;
  if (enabled) owner_->world()->ActivateComponent(this);
  else owner_->world()->DeactivateComponent(this);
}

bool Component::isActiveAndEnabled() const {
  return IsAlive() && enabled_ && created_ && owner_ && owner_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!IsAlive() || !owner_ || !owner_->activeInHierarchy()) {
    // Refused: the routine never runs, which is worth knowing when a story step seems to vanish.
    const std::string who = owner_ ? "'" + owner_->name() + "'" : "a detached component";
    Log::Warning("StartRoutine refused on " + who + (IsAlive() ? ": the object is inactive" : ": it is destroyed"));
    return {};
  }
  return owner_->world()->routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (owner_) owner_->world()->routines().Stop(handle);
  // The caller's handle is emptied even when there is no owner to stop the routine through.
  handle.reset();
}

void Component::StopAllRoutines() {
  if (owner_) owner_->world()->routines().StopAllOf(this);
}

}  // namespace engine
