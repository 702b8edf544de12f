/*
 * Plays animations on numbered tracks and turns elapsed time into poses and callbacks.
 * SetAnimation and AddAnimation put entries on a track; Update advances the tracks through
 * AdvanceTrack, MixOut and AdvanceEntry, which only record what happened in pending_, and Deliver
 * then runs the handlers. Apply reads the resulting times and writes the pose without changing an
 * entry. Handles hold the entry weakly but its status strongly, so an entry taken off its track
 * must pass through Interrupt or Leave, or a routine waiting on it would not learn that it is
 * over.
 */
#include "engine/anim/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Skeleton.h"
#include "engine/io/Log.h"

namespace engine {

using detail::TrackEntryData;

// ---------------------------------------------------------------- TrackEntry

std::shared_ptr<TrackEntryData> TrackEntry::Lock() const { return data_.lock(); }

bool TrackEntry::IsValid() const {
  // The finished flag is needed besides the lock, because a pending callback can keep an entry
  // alive after it has left its track.
  auto d = Lock();
  return d && !d->finished;
}
std::string TrackEntry::animationName() const {
  auto d = Lock();
  return d && d->animation ? d->animation->name : std::string();
}
int TrackEntry::trackIndex() const {
  auto d = Lock();
  return d ? d->track : -1;
}
bool TrackEntry::loop() const {
  auto d = Lock();
  return d && d->loop;
}
void TrackEntry::SetLoop(bool loop) {
  if (auto d = Lock()) d->loop = loop;
}
float TrackEntry::timeScale() const {
  auto d = Lock();
  return d ? d->timeScale : 1.0f;
}
void TrackEntry::SetTimeScale(float scale) {
  // Clamped at zero: an entry can be paused but not played backwards.
  if (auto d = Lock()) d->timeScale = std::max(0.0f, scale);
}
float TrackEntry::mixDuration() const {
  auto d = Lock();
  return d ? d->mixDuration : 0.0f;
}
// On a queued entry this also moves an automatic start point. Once the entry has taken over, the
// length has been copied to the outgoing entry, so a running mix keeps its old duration.
void TrackEntry::SetMixDuration(float seconds) {
  if (auto d = Lock()) d->mixDuration = std::max(0.0f, seconds);
}
float TrackEntry::trackTime() const {
  auto d = Lock();
  return d ? d->trackTime : 0.0f;
}
float TrackEntry::animationTime() const {
  auto d = Lock();
  if (!d) return 0;
  float dur = d->Duration();
  if (dur <= 0) return 0;
  // Track time keeps growing past the duration: at 2.5 s of a 1 s animation a loop reads 0.5 and a
  // one-shot reads 1.
  return d->loop ? std::fmod(d->trackTime, dur) : std::min(d->trackTime, dur);
}
float TrackEntry::duration() const {
  auto d = Lock();
  return d ? d->Duration() : 0.0f;
}
int TrackEntry::completions() const { return status_ ? status_->completions : 0; }

namespace {
// The member pointer selects which handler list to extend. An expired entry, an empty handler or
// an owner already destroyed adds nothing; a null owner means the handler is not tied to any
// lifetime.
template <class List, class F>
void AddHandler(const std::shared_ptr<TrackEntryData>& d, List TrackEntryData::*list, F&& handler,
                std::shared_ptr<Anchor> owner) {
  if (!d || !handler) return;
  if (owner && !owner->alive) return;
  (d.get()->*list).push_back({std::forward<F>(handler), std::move(owner)});
}
}  // namespace

TrackEntry& TrackEntry::OnStart(std::function<void(TrackEntry)> handler) {
  AddHandler(Lock(), &TrackEntryData::onStart, std::move(handler), nullptr);
  return *this;
}
TrackEntry& TrackEntry::OnComplete(std::function<void(TrackEntry)> handler) {
  AddHandler(Lock(), &TrackEntryData::onComplete, std::move(handler), nullptr);
  return *this;
}
TrackEntry& TrackEntry::OnEvent(std::function<void(TrackEntry, const AnimationEvent&)> handler) {
  AddHandler(Lock(), &TrackEntryData::onEvent, std::move(handler), nullptr);
  return *this;
}
TrackEntry& TrackEntry::OnStart(const Trackable& owner, std::function<void(TrackEntry)> handler) {
  AddHandler(Lock(), &TrackEntryData::onStart, std::move(handler), owner.anchor());
  return *this;
}
TrackEntry& TrackEntry::OnComplete(const Trackable& owner, std::function<void(TrackEntry)> handler) {
  AddHandler(Lock(), &TrackEntryData::onComplete, std::move(handler), owner.anchor());
  return *this;
}
TrackEntry& TrackEntry::OnEvent(const Trackable& owner,
                                std::function<void(TrackEntry, const AnimationEvent&)> handler) {
  AddHandler(Lock(), &TrackEntryData::onEvent, std::move(handler), owner.anchor());
  return *this;
}

// ---------------------------------------------------------------- waits

bool EntryAwaiter::Reached() const {
  // Events count from the moment of suspension. Completions use the entry's own total until then,
  // and the base plus those delivered afterwards.
  if (!event.empty()) return count->seen >= times;
  return (base < 0 ? entry.completions() : base + count->seen) >= times;
}

// An entry that is already over can fire nothing more, so the routine goes on at once and
// await_resume reports whether the goal was met.
bool EntryAwaiter::await_ready() const { return !entry.status_ || Reached() || entry.status_->over; }

void EntryAwaiter::await_suspend(Routine::Handle h) {
  // The handlers share the counter instead of pointing at this awaiter, since they can outlive the
  // routine that holds it.
  std::shared_ptr<Count> c = count;
  if (event.empty()) {
    base = entry.completions();
    entry.OnComplete([c](TrackEntry) { ++c->seen; });
  } else {
    entry.OnEvent([c, name = event](TrackEntry, const AnimationEvent& e) {
      if (e.name == name) ++c->seen;
    });
  }
  // Completions before the wait count towards the total: with 1 done and 3 asked for, 2 more are
  // needed.
  const int need = event.empty() ? times - base : times;
  h.promise().wait = {WaitRequest::Kind::Until, 0,
                      [c, need, status = entry.status_] { return c->seen >= need || status->over; }, {}, {}};
}

EntryAwaiter WaitForComplete(TrackEntry entry, int times) { return {std::move(entry), {}, times}; }

EntryAwaiter WaitForEvent(TrackEntry entry, std::string name, int times) {
  return {std::move(entry), std::move(name), times};
}

// ---------------------------------------------------------------- AnimationState

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

AnimationState::~AnimationState() { ClearTracks(); }

// Tracks are cleared first because entries hold raw pointers to animations owned by the old data.
void AnimationState::SetData(std::shared_ptr<const SkeletonData> data) {
  ClearTracks();
  data_ = std::move(data);
}

AnimationState::EntryPtr AnimationState::MakeEntry(int track, const AnimationData* anim, bool loop) {
  auto e = std::make_shared<TrackEntryData>();
  e->animation = anim;
  e->track = track;
  e->loop = loop;
  return e;
}

// Grows the list up to the index, so asking for track 2 first also creates empty tracks 0 and 1.
// Growth can move the tracks, which invalidates references taken earlier. Callers reject negative
// indexes.
AnimationState::Track& AnimationState::TrackAt(int index) {
  if (index >= static_cast<int>(tracks_.size())) tracks_.resize(index + 1);
  return tracks_[index];
}

// Silences an entry for good: callbacks already pending for it are skipped, and the status keeps
// the fact for handles that outlive it.
void AnimationState::Interrupt(const EntryPtr& e) {
  if (!e) return;
  e->interrupted = true;
  e->status->interrupted = true;
  Leave(*e);
}

// Ends membership of the track without silencing the entry, so a completion recorded just before
// is still delivered.
void AnimationState::Leave(TrackEntryData& e) {
  e.finished = true;
  e.status->over = true;
}

namespace {
const AnimationData* Lookup(const SkeletonData* data, const std::string& name) {
  if (!data) {
    Log::Warning("Animation not found: " + name + " (no skeleton data)");
    return nullptr;
  }
  const AnimationData* anim = data->FindAnimation(name);
  if (!anim) Log::Warning("Animation not found: " + name + " in " + data->kind());
  return anim;
}
}  // namespace

TrackEntry AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  if (track < 0) return {};
  // Looked up before anything is touched, so a failed call leaves the track as it was. Success
  // also proves that data_ is set, which GetMix below relies on.
  const AnimationData* anim = Lookup(data_.get(), name);
  if (!anim) return {};
  Track& t = TrackAt(track);
  EntryPtr entry = MakeEntry(track, anim, loop);
  for (auto& q : t.queue) Interrupt(q);
  t.queue.clear();
  if (t.current) {
    // An entry still waiting for its delay has shown no pose to mix from, so it is replaced
    // without a mix.
    if (t.current->started) entry->mixDuration = data_->GetMix(t.current->animation->name, name);
    if (t.current->started && entry->mixDuration > 0) {
      // A track holds one outgoing entry at a time; replacing an animation in mid-mix drops the
      // older one.
      Interrupt(t.mixingFrom);
      t.mixingFrom = t.current;
      t.mixingFrom->interrupted = true;  // keeps posing through the mix, reports nothing
      t.mixingFrom->status->interrupted = true;
      Leave(*t.mixingFrom);
      t.mixingFrom->mixTime = 0;
      t.mixingFrom->mixOutDuration = entry->mixDuration;
    } else {
      Interrupt(t.current);
    }
  }
  t.current = entry;
  entry->started = true;
  // Start is only recorded here, which lets the caller attach OnStart to the returned handle
  // before it is delivered.
  pending_.push_back({Kind::Start, entry, {}});
  return TrackEntry(entry);
}

TrackEntry AnimationState::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  if (track < 0) return {};
  const AnimationData* anim = Lookup(data_.get(), name);
  if (!anim) return {};
  Track& t = TrackAt(track);
  EntryPtr entry = MakeEntry(track, anim, loop);
  // A completed one-shot stays current and holds its last pose, so a later entry still queues
  // behind it; with automatic delay it takes over at the next update.
  EntryPtr last = !t.queue.empty() ? t.queue.back() : t.current;
  if (!last) {
    t.current = entry;
    entry->waitRemaining = std::max(0.0f, delay);
    if (entry->waitRemaining <= 0) {
      entry->started = true;
      pending_.push_back({Kind::Start, entry, {}});
    }
    return TrackEntry(entry);
  }
  entry->mixDuration = data_->GetMix(last->animation->name, name);
  entry->autoDelay = delay <= 0;
  entry->delay = std::max(0.0f, delay);
  float dur = last->Duration();
  // Remembers which cycle is running: 2.5 s into a 1 s loop gives 2, so the new entry aims for the
  // end at 3 s.
  if (entry->autoDelay && last == t.current && last->started && last->loop && dur > 0)
    entry->cyclesAtAdd = static_cast<int>(std::floor(last->trackTime / dur));
  t.queue.push_back(entry);
  return TrackEntry(entry);
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
  Track& t = tracks_[track];
  Interrupt(t.current);
  Interrupt(t.mixingFrom);
  for (auto& q : t.queue) Interrupt(q);
  // Resets the slot but keeps its index, so the other tracks do not shift.
  t = Track{};
}

void AnimationState::ClearTracks() {
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
  tracks_.clear();
}

TrackEntry AnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return {};
  return TrackEntry(tracks_[track].current);
}

// Returns the takeover time on the previous entry's clock. For a 2 s loop in cycle 1 at time scale
// 2 with a 0.5 s mix, the end is 4 and the start 4 - 0.5 * 2 = 3. The result may lie in the past,
// in which case the caller switches at once.
float AnimationState::StartPoint(const TrackEntryData& previous, const TrackEntryData& next) const {
  if (!next.autoDelay) return next.delay;
  float dur = previous.Duration();
  if (dur <= 0) return 0;
  float end = previous.loop ? dur * static_cast<float>(next.cyclesAtAdd + 1) : dur;
  // The mix runs in real seconds, the previous entry at its own rate: start early by the part of
  // its own time the mix will cover, so it reaches its end (and completes) as the mix ends.
  return end - next.mixDuration * previous.timeScale;
}

void AnimationState::AdvanceEntry(TrackEntryData& e, const EntryPtr& ptr, float newTime) {
  float t0 = e.trackTime;
  // Time never moves back, so events already passed are not fired again.
  float t1 = std::max(newTime, t0);
  e.trackTime = t1;
  // An entry replaced by SetAnimation still needs its time moved for the mix, but records nothing.
  if (e.interrupted || !e.animation) return;
  const AnimationData& anim = *e.animation;
  float dur = anim.duration;
  // The range includes its start and excludes its end, so an event on the border of two steps
  // fires once, in the later one. A one-shot's last step includes the end, as no later step would
  // pick it up.
  auto fire = [&](float from, float to, bool includeEnd) {
    for (const EventData& ev : anim.events)
      if (ev.time >= from && (ev.time < to || (includeEnd && ev.time <= to)))
        pending_.push_back({Kind::Event, ptr, {ev.name, ev.time, ev.intValue, ev.floatValue, ev.stringValue}});
  };
  if (dur <= 0) {
    // A zero-length animation is done as soon as it plays, looped or not.
    if (e.status->completions == 0) {
      fire(0, 0, true);
      e.status->completions = 1;
      pending_.push_back({Kind::Complete, ptr, {}});
    }
    return;
  }
  if (!e.loop) {
    float a = std::min(t0, dur), b = std::min(t1, dur);
    // The completion count keeps a one-shot, whose time runs on past its end, from completing
    // again.
    bool reachesEnd = t1 >= dur && e.status->completions == 0;
    if (a < b || reachesEnd) fire(a, b, reachesEnd);
    if (reachesEnd) {
      e.status->completions = 1;
      pending_.push_back({Kind::Complete, ptr, {}});
    }
    return;
  }
  // Looped: walk the cycles crossed, events of each then its completion.
  long k0 = static_cast<long>(std::floor(t0 / dur));
  // With a 1 s loop going from 0.9 to 2.1, this fires 0.9 to 1 and completes, fires a whole cycle
  // and completes, then fires 0 to 0.1 and stops. One call walks at most 10000 cycles.
  for (long k = k0; k < k0 + 10000; ++k) {
    float cycleStart = dur * static_cast<float>(k);
    float cycleEnd = dur * static_cast<float>(k + 1);
    float a = k == k0 ? t0 - cycleStart : 0.0f;
    float b = std::min(t1, cycleEnd) - cycleStart;
    if (a < b) fire(a, b, false);
    if (t1 < cycleEnd) break;
    // Guards against reporting a cycle twice when rounding puts the start time back into a cycle
    // already counted.
    if (e.status->completions < k + 1) {
      e.status->completions = static_cast<int>(k + 1);
      pending_.push_back({Kind::Complete, ptr, {}});
    }
  }
}

void AnimationState::MixOut(Track& t, float delta) {
  EntryPtr m = t.mixingFrom;
  if (!m) return;
  m->mixTime += delta;
  float rate = m->timeScale;
  if (m->mixTime < m->mixOutDuration) {
    AdvanceEntry(*m, m, m->trackTime + delta * rate);
    return;
  }
  // The mix ends within this step: run the outgoing entry to the end of the mix, snapping onto
  // its natural end when rounding left it a hair short, so its completion is not lost.
  float used = delta - (m->mixTime - m->mixOutDuration);
  float target = m->trackTime + std::max(0.0f, used) * rate;
  float dur = m->Duration();
  if (dur > 0) {
    float boundary = m->loop ? dur * (std::floor(m->trackTime / dur) + 1) : dur;
    // A target beyond the boundary is pulled back to it as well.
    if (boundary > m->trackTime && boundary - target < 1e-3f) target = boundary;
  }
  AdvanceEntry(*m, m, target);
  Leave(*m);
  t.mixingFrom.reset();
}

void AnimationState::AdvanceTrack(Track& t, float delta) {
  // Runs before the queue is looked at, so a mix begun later in this step does not receive the
  // full delta.
  MixOut(t, delta);  // a mix that was running before this step
  EntryPtr cur = t.current;
  if (!cur) return;
  float remaining = delta;
  if (!cur->started) {
    cur->waitRemaining -= remaining;
    if (cur->waitRemaining > 0) return;
    // Time left after the wait goes to the entry: 0.1 s of waiting in a 0.25 s step leaves 0.15 s
    // to play.
    remaining = -cur->waitRemaining;
    cur->waitRemaining = 0;
    cur->started = true;
    pending_.push_back({Kind::Start, cur, {}});
  }
  // One long step can pass through several short entries, each taking its share of the remaining
  // time. After 64 handovers the rest of the queue waits for the next update.
  for (int hops = 0;; ++hops) {
    float rate = cur->timeScale;
    if (!t.queue.empty() && hops < 64) {
      EntryPtr next = t.queue.front();
      float startAt = StartPoint(*cur, *next);
      if (cur->trackTime + remaining * rate >= startAt) {
        if (startAt > cur->trackTime) {
          // Converts the distance on the entry's clock back to track seconds: 0.5 s at rate 2 uses
          // 0.25 s of the step.
          float used = rate > 0 ? (startAt - cur->trackTime) / rate : remaining;
          AdvanceEntry(*cur, cur, startAt);
          remaining = std::max(0.0f, remaining - used);
        }
        t.queue.erase(t.queue.begin());
        if (next->mixDuration > 0) {
          Interrupt(t.mixingFrom);
          // Unlike in SetAnimation, the outgoing entry is not marked interrupted, so it can still
          // fire events and complete during the mix.
          t.mixingFrom = cur;
          cur->mixTime = 0;
          cur->mixOutDuration = next->mixDuration;
        } else {
          Leave(*cur);
        }
        t.current = next;
        next->started = true;
        pending_.push_back({Kind::Start, next, {}});
        cur = next;
        // A zero mix time marks a mix that has just begun; it gets the same remainder as the entry
        // taking over, keeping the two in step.
        if (t.mixingFrom && t.mixingFrom->mixTime == 0) MixOut(t, remaining);
        continue;
      }
    }
    AdvanceEntry(*cur, cur, cur->trackTime + remaining * rate);
    break;
  }
}

void AnimationState::Update(float delta) {
  if (delta < 0) delta = 0;
  float d = delta * timeScale_;
  // No handler runs in this loop, so the track references stay valid; handlers may add tracks once
  // delivery begins.
  for (size_t i = 0; i < tracks_.size(); ++i) AdvanceTrack(tracks_[i], d);
  Deliver();
}

template <class List, class... Args>
void AnimationState::RunHandlers(const EntryPtr& entry, List TrackEntryData::*list, Args&&... args) {
  // Handlers of destroyed owners are dropped first; a copy runs, as handlers may add handlers.
  std::erase_if(entry.get()->*list, [](const auto& h) { return h.OwnerGone(); });
  auto handlers = entry.get()->*list;
  for (auto& h : handlers) {
    // Checked before each handler, as the one before may have replaced the entry or ended its
    // owner.
    if (entry->interrupted || (guard_ && !guard_())) break;
    if (h.OwnerGone()) continue;  // its owner went during this delivery
    h.fn(args...);
  }
}

void AnimationState::Deliver() {
  if (delivering_) return;  // a nested update: the outer delivery picks up what it added
  delivering_ = true;
  // The size is read again on each pass, so callbacks recorded by handlers are delivered in this
  // same run.
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (guard_ && !guard_()) break;
    Pending p = pending_[i];  // copy: handlers may grow the list
    if (p.entry->interrupted) continue;
    TrackEntry handle(p.entry);
    switch (p.kind) {
      case Kind::Start: RunHandlers(p.entry, &TrackEntryData::onStart, handle); break;
      case Kind::Complete: RunHandlers(p.entry, &TrackEntryData::onComplete, handle); break;
      case Kind::Event: RunHandlers(p.entry, &TrackEntryData::onEvent, handle, p.event); break;
    }
  }
  pending_.clear();
  delivering_ = false;
}

namespace {
float AnimTime(const TrackEntryData& e) {
  float dur = e.Duration();
  if (dur <= 0) return 0;
  return e.loop ? std::fmod(e.trackTime, dur) : std::min(e.trackTime, dur);
}
}  // namespace

void AnimationState::Apply(Skeleton& skeleton) const {
  skeleton.SetToSetupPose();
  for (const Track& t : tracks_) {
    bool cur = t.current && t.current->started && t.current->animation;
    const TrackEntryData* from = t.mixingFrom && t.mixingFrom->animation ? t.mixingFrom.get() : nullptr;
    if (from) ApplyAnimation(*from->animation, AnimTime(*from), 1, skeleton);
    if (cur) {
      float alpha = 1;
      if (from && from->mixOutDuration > 0) alpha = std::clamp(from->mixTime / from->mixOutDuration, 0.0f, 1.0f);
      ApplyAnimation(*t.current->animation, AnimTime(*t.current), alpha, skeleton);
    }
  }
}

}  // namespace engine
