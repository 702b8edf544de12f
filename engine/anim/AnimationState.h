#pragma once
// Tracks of playing skeleton animations, with queueing, mixing and per-entry callbacks.
//
// Queue rule (AddAnimation behind the last entry of the track, "previous"):
//   delay <= 0: the new entry starts when the previous completes: a one-shot at its end, a looped
//               entry at the end of the cycle it is in when the call is made (a queued previous:
//               its first cycle); earlier by the new entry's mix duration, so the mix (in real
//               seconds) ends just as the previous entry reaches its end at its own time scale
//               and it still reports completion.
//   delay  > 0: it starts `delay` seconds into the previous entry (its own time, so the previous
//               entry's time scale counts).
// On an empty track AddAnimation starts the entry after `delay` seconds (at once for <= 0).
//
// Callbacks: Start (when the entry becomes current), Complete (each time a one-shot reaches its
// end or a looped entry ends a cycle), Event (each keyed event, once per cycle). They are collected
// while the tracks advance and delivered after, in order; an entry that has been replaced
// (SetAnimation, ClearTrack) delivers nothing more, so a replaced entry never reports completion.
// Callbacks may set or queue animations and destroy the owner: delivery stops once the guard
// (SetGuard) reads dead. A handler added with an owner (OnComplete(*this, ...)) is dropped once
// that owner is destroyed, so it may capture the owner's `this`.
//
// A handle keeps what it has seen: completions() and IsComplete() still answer after the entry has
// left its track (a one-shot that completed and gave way to the next entry reads complete).
//
// Routines wait for an entry through handlers, never by polling it:
//   co_await WaitForComplete(entry);           // true once it completed (completions so far count)
//   co_await WaitForEvent(entry, "hit");       // true at its next "hit" event
// Both are false when the entry was replaced or cleared first (or the handle is empty).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/SkeletonData.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {

class Skeleton;
class TrackEntry;

/// An event as delivered to callbacks.
struct AnimationEvent {
  std::string name;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

namespace detail {
/// What a handle still knows once the entry itself is gone.
struct TrackEntryStatus {
  int completions = 0;       // completed cycles
  bool interrupted = false;  // replaced or cleared: delivers nothing more
  bool over = false;         // left its track, by its end or by interruption
};

template <class F>
struct Handler {
  F fn;
  std::shared_ptr<Anchor> owner;  // set: skipped (and dropped) once the owner is destroyed
  bool OwnerGone() const { return owner && !owner->alive; }
};

struct TrackEntryData {
  const AnimationData* animation = nullptr;
  int track = 0;
  bool loop = false;
  float timeScale = 1;
  float mixDuration = 0;
  float trackTime = 0;        // seconds of this entry's own time since it started
  float delay = 0;            // > 0: start point in the previous entry's time
  bool autoDelay = true;      // start at the previous entry's completion
  int cyclesAtAdd = 0;        // the previous entry's cycle when queued behind a looped entry
  float waitRemaining = 0;    // queued on an empty track: seconds left before it starts
  float mixTime = 0;          // while mixing out: seconds since the next entry took over
  float mixOutDuration = 0;   // while mixing out: how long the mix lasts
  bool started = false;
  bool interrupted = false;   // replaced or cleared: delivers nothing more
  bool finished = false;      // no longer on its track (handles read invalid)
  std::shared_ptr<TrackEntryStatus> status = std::make_shared<TrackEntryStatus>();
  std::vector<Handler<std::function<void(TrackEntry)>>> onStart, onComplete;
  std::vector<Handler<std::function<void(TrackEntry, const AnimationEvent&)>>> onEvent;
  float Duration() const { return animation ? animation->duration : 0; }
};
}  // namespace detail

/// Weak handle to a track entry. An empty or expired handle is harmless: setters do nothing and
/// getters return neutral values.
class TrackEntry {
 public:
  TrackEntry() = default;
  explicit TrackEntry(const std::shared_ptr<detail::TrackEntryData>& d)
      : data_(d), status_(d ? d->status : nullptr) {}

  /// The entry still belongs to its track (playing, mixing out or queued).
  bool IsValid() const;
  explicit operator bool() const { return IsValid(); }

  std::string animationName() const;
  int trackIndex() const;
  bool loop() const;
  void SetLoop(bool loop);
  float timeScale() const;
  void SetTimeScale(float scale);
  float mixDuration() const;
  void SetMixDuration(float seconds);
  /// Seconds of the entry's own time since it started.
  float trackTime() const;
  /// Time within the animation: within the current cycle for a loop, held at the end for a one-shot.
  float animationTime() const;
  float duration() const;
  /// Completed cycles so far; still known after the entry left its track.
  int completions() const;
  bool IsComplete() const { return completions() > 0; }
  /// Replaced or cleared before its natural end (it reports nothing more).
  bool interrupted() const { return status_ && status_->interrupted; }

  /// Adds a handler; each handler added runs (like `+=`). Returns *this for chaining.
  TrackEntry& OnStart(std::function<void(TrackEntry)> handler);
  TrackEntry& OnComplete(std::function<void(TrackEntry)> handler);
  TrackEntry& OnEvent(std::function<void(TrackEntry, const AnimationEvent&)> handler);
  /// The same, owned by `owner` (an object or component): dropped once the owner is destroyed.
  TrackEntry& OnStart(const Trackable& owner, std::function<void(TrackEntry)> handler);
  TrackEntry& OnComplete(const Trackable& owner, std::function<void(TrackEntry)> handler);
  TrackEntry& OnEvent(const Trackable& owner, std::function<void(TrackEntry, const AnimationEvent&)> handler);

  bool operator==(const TrackEntry& o) const { return status_ == o.status_; }

 private:
  friend struct EntryAwaiter;
  std::shared_ptr<detail::TrackEntryData> Lock() const;
  std::weak_ptr<detail::TrackEntryData> data_;
  std::shared_ptr<detail::TrackEntryStatus> status_;
};

/// Waits for an entry's completion or a named event (see the header comment).
struct EntryAwaiter {
  struct Count {
    int seen = 0;
  };
  TrackEntry entry;
  std::string event;  // empty: completions
  int times = 1;
  std::shared_ptr<Count> count = std::make_shared<Count>();
  int base = -1;  // completions already counted when the wait began
  bool Reached() const;
  bool await_ready() const;
  void await_suspend(Routine::Handle h);
  bool await_resume() const { return Reached(); }
};

/// Until the entry has completed `times` cycles in all (completions before the wait count).
EntryAwaiter WaitForComplete(TrackEntry entry, int times = 1);
/// Until the entry has fired the named event `times` more times.
EntryAwaiter WaitForEvent(TrackEntry entry, std::string name, int times = 1);

class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data = nullptr);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  void SetData(std::shared_ptr<const SkeletonData> data);
  const SkeletonData* data() const { return data_.get(); }

  /// Plays `name` on `track` at once, replacing what plays there (which then reports nothing more)
  /// and dropping the track's queue. An unknown name logs a warning and changes nothing.
  TrackEntry SetAnimation(int track, const std::string& name, bool loop);
  /// Queues `name` behind the track's last entry by the queue rule above.
  TrackEntry AddAnimation(int track, const std::string& name, bool loop, float delay);
  /// Stops a track: its entries are dropped without callbacks; the pose returns to rest.
  void ClearTrack(int track);
  void ClearTracks();
  /// The playing entry of a track (empty when none).
  TrackEntry GetCurrent(int track) const;
  int trackCount() const { return static_cast<int>(tracks_.size()); }

  /// Scales every track's time (on top of each entry's own time scale).
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s; }

  /// While `guard` reads alive callbacks are delivered; once dead delivery stops (the owner died
  /// inside a callback). No guard: always deliver.
  void SetGuard(std::function<bool()> guard) { guard_ = std::move(guard); }

  /// Advances every track by `delta` seconds and delivers the callbacks that became due.
  void Update(float delta);
  /// Poses the skeleton: rest pose, then each track in order, mixing where a mix runs.
  void Apply(Skeleton& skeleton) const;

 private:
  using EntryPtr = std::shared_ptr<detail::TrackEntryData>;
  struct Track {
    EntryPtr current;
    EntryPtr mixingFrom;
    std::vector<EntryPtr> queue;
  };
  enum class Kind { Start, Complete, Event };
  struct Pending {
    Kind kind;
    EntryPtr entry;
    AnimationEvent event;
  };

  EntryPtr MakeEntry(int track, const AnimationData* anim, bool loop);
  Track& TrackAt(int index);
  static void Interrupt(const EntryPtr& e);
  static void Leave(detail::TrackEntryData& e);
  void AdvanceTrack(Track& track, float delta);
  void MixOut(Track& track, float delta);
  /// Moves an entry's time to `newTime`, recording events and completions crossed.
  void AdvanceEntry(detail::TrackEntryData& e, const EntryPtr& ptr, float newTime);
  float StartPoint(const detail::TrackEntryData& previous, const detail::TrackEntryData& next) const;
  void Deliver();
  template <class List, class... Args>
  void RunHandlers(const EntryPtr& entry, List detail::TrackEntryData::*list, Args&&... args);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  std::vector<Pending> pending_;
  std::function<bool()> guard_;
  float timeScale_ = 1;
  bool delivering_ = false;
};

}  // namespace engine
