/*
 * Turns chained calls on tween handles into edits of a shared node. A setter locks the weak
 * pointer, does nothing if the node is gone, and returns the handle so the chain continues. Delay
 * and loop count are refused once the node is locked, since an enclosing sequence has by then
 * computed its length from them. Sequence builders work out a start time and leave checking and
 * placing to the SequenceNode.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <limits>

#include "engine/io/Log.h"
#include "engine/tween/TweenNode.h"

namespace engine {

namespace {
// Shared ownership lets Fire keep a callback alive while it runs, even if it replaces itself
// through its handle. An empty function becomes null, which clears the slot.
TweenCallback Share(std::function<void()> f) {
  if (!f) return nullptr;
  return std::make_shared<const std::function<void()>>(std::move(f));
}

bool TimingOpen(const TweenNode& n, const char* what) {
  if (!n.locked()) return true;
#ifndef NDEBUG
  Log::Warning(std::string("Tween: ") + what + " ignored, the tween has already started or is in a sequence");
#else
  (void)what;
#endif
  return false;
}
}  // namespace

template <class Self>
TweenHandle<Self>::TweenHandle(const std::shared_ptr<TweenNode>& node)
    : node_(node), outcome_(node ? node->outcome : nullptr) {}

template <class Self>
Self& TweenHandle<Self>::SetId(std::string id) {
  if (auto n = node_.lock()) n->id = std::move(id);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease) {
  if (auto n = node_.lock()) n->ease = ease;
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetDelay(float seconds) {
  if (auto n = node_.lock())
    if (TimingOpen(*n, "SetDelay")) n->delay = std::max(0.0f, seconds);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetLoops(int loops, LoopType type) {
  if (auto n = node_.lock())
    if (TimingOpen(*n, "SetLoops")) {
      // Any negative count is stored as -1, and 0 becomes 1, so at least one cycle runs.
      n->loops = loops < 0 ? -1 : std::max(1, loops);
      n->loopType = type;
    }
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetUpdate(bool unscaled) {
  if (auto n = node_.lock()) n->unscaled = unscaled;
  return self();
}

template <class Self>
Self& TweenHandle<Self>::OnStart(std::function<void()> callback) {
  if (auto n = node_.lock()) n->onStart = Share(std::move(callback));
  return self();
}

template <class Self>
Self& TweenHandle<Self>::OnUpdate(std::function<void()> callback) {
  if (auto n = node_.lock()) n->onUpdate = Share(std::move(callback));
  return self();
}

template <class Self>
Self& TweenHandle<Self>::OnComplete(std::function<void()> callback) {
  if (auto n = node_.lock()) n->onComplete = Share(std::move(callback));
  return self();
}

template <class Self>
Self& TweenHandle<Self>::Pause() {
  if (auto n = node_.lock()) n->paused = true;
  return self();
}

template <class Self>
Self& TweenHandle<Self>::Play() {
  if (auto n = node_.lock()) n->paused = false;
  return self();
}

template <class Self>
Self& TweenHandle<Self>::BindTo(const Trackable& host) {
  if (auto n = node_.lock()) n->BindTo(host);
  return self();
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) {
  if (auto n = node_.lock()) {
    // Completion must come first, because Goto returns at once on a killed node. From inside the
    // tween's own callback, Complete only marks it killed and makes no jump.
    if (complete) n->Complete();
    n->Kill();
  }
}

template <class Self>
bool TweenHandle<Self>::IsActive() const {
  auto n = node_.lock();
  return n && !n->Halted();
}

template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
  auto n = node_.lock();
  if (!n || n->Halted()) return false;
  // A nested tween is held by a pause on any enclosing sequence, so its own flag is not enough.
  for (const TweenNode* p = n.get(); p; p = p->parent())
    if (p->paused) return false;
  return true;
}

template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
  auto n = node_.lock();
  if (!n) return 0;
  if (!includeLoops) return static_cast<float>(n->cycleDuration());
  if (n->loops < 0) return std::numeric_limits<float>::infinity();
  // A 2 s cycle with 3 loops gives 6. The delay is left out here, although FullDuration includes
  // it when a sequence reserves room.
  return static_cast<float>(n->cycleDuration() * n->loops);
}

template <class Self>
std::string TweenHandle<Self>::id() const {
  auto n = node_.lock();
  return n ? n->id : std::string();
}

namespace detail {
bool TweenAwaiter::await_ready() const { return !node || node->Halted(); }

void TweenAwaiter::await_suspend(Routine::Handle h) {
  // The lambda owns a reference, so the node stays alive while the routine waits. Halted also
  // turns true when a parent is killed or a host is gone.
  h.promise().wait = {WaitRequest::Kind::Until, 0, [n = node] { return n->Halted(); }, {}, {}};
}

TweenEnd TweenAwaiter::await_resume() const {
  return outcome && outcome->reachedEnd ? TweenEnd::Completed : TweenEnd::Killed;
}
}  // namespace detail

// The member definitions are visible only here, so both handle types are instantiated for the
// header's extern declarations.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

// ------------------------------------------------------------------ sequence builders

Sequence::Sequence(const std::shared_ptr<SequenceNode>& node) : TweenHandle(node) {}

std::shared_ptr<SequenceNode> Sequence::node() const {
  // Only SequenceNodes are ever put into a Sequence handle (see the constructor).
  return std::static_pointer_cast<SequenceNode>(node_.lock());
}

bool Sequence::Add(double at, const Tween& tween) {
  auto s = node();
  // A dead or empty tween locks to null, which Insert rejects without changing the timeline.
  return s && s->Insert(at, tween.node_.lock());
}

Sequence& Sequence::Append(const Tween& tween) {
  // Appending a 1 s and then a 2 s tween starts them at 0 and 1 and puts the end at 3.
  if (auto s = node()) Add(s->cycleDuration(), tween);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  // After those two appends the last start is 1, so joining a 4 s tween moves the end to 5.
  if (auto s = node()) Add(s->lastStart(), tween);
  return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& tween) {
  Add(seconds, tween);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // Stores no item; only the end time and the last start move.
  if (auto s = node()) s->AppendInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  // Adds no length, so a following Append gets the same start time but runs after the callback, as
  // equal starts keep insertion order.
  if (auto s = node()) s->InsertCallback(s->cycleDuration(), std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
  // A negative time is raised to 0, and one past the end extends the sequence to it.
  if (auto s = node()) s->InsertCallback(seconds, std::move(callback));
  return *this;
}

}  // namespace engine
