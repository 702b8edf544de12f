/*
 * Turns window-system and scripted events into touch, mouse and key state that holds steady for a
 * whole frame. HandleEvent translates an SDL event and queues it; OnFrameBegin clears last frame's
 * edges and applies the queue through Apply. A pointer, button or key that changes state has its
 * remaining events put off to the next frame, so a press and release arriving together are still
 * seen as two separate frames. Named buttons are answered from the mouse and key state, and the
 * static functions forward to the current world's system.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include <SDL.h>

#include "engine/io/Log.h"

namespace engine {

namespace {

// Identifies what an event acts on, so one finger, button or key changes state once per frame.
struct PointerKey {
  int space = 0;  // 0 none (always applied), 1 touch, 2 mouse button, 3 key
  long long a = 0, b = 0;
  bool operator==(const PointerKey&) const = default;
};

// Touches are told apart by device and finger together, so equal finger numbers on two devices do
// not clash. Mouse moves and focus loss get space 0, which is never held back.
PointerKey KeyOf(const InputEvent& e) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::TouchDown:
    case K::TouchMove:
    case K::TouchUp:
    case K::TouchCancel:
      return {1, e.device, e.finger};
    case K::MouseDown:
    case K::MouseUp:
      return {2, e.code, 0};
    case K::KeyDown:
    case K::KeyUp:
      return {3, e.code, 0};
    case K::MouseMove:
    case K::FocusLost:
      break;
  }
  return {};
}

// SDL numbers the middle button before the right one; here right is 1 and middle is 2. Unknown
// buttons give -1, which HandleEvent drops.
int MouseButtonNumber(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

struct ScreenSize {
  float pointW = 0, pointH = 0, pixelW = 0, pixelH = 0;
};

ScreenSize SizeOf(Uint32 windowId) {
  ScreenSize s;
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  // If the event's window is not found, the one under the mouse is used; with neither, all sizes
  // stay 0.
  if (!w) w = SDL_GetMouseFocus();
  if (!w) return s;
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GetWindowSizeInPixels(w, &pw, &ph);
  s = {static_cast<float>(ww), static_cast<float>(wh), static_cast<float>(pw), static_cast<float>(ph)};
  return s;
}

// Window points (y down) to drawable pixels (y up).
Vec2 FromWindowPoint(Uint32 windowId, int x, int y) {
  const ScreenSize s = SizeOf(windowId);
  // Without a usable window size the point passes through unscaled and unflipped, which also
  // avoids dividing by zero.
  if (s.pointW <= 0 || s.pointH <= 0) return {static_cast<float>(x), static_cast<float>(y)};
  // Points and pixels differ on high-density displays. In a window of 800x600 points and 1600x1200
  // pixels, (100, 50) scales by 2 to (200, 100) and flips to (200, 1100).
  const float sx = s.pixelW / s.pointW, sy = s.pixelH / s.pointH;
  return {static_cast<float>(x) * sx, s.pixelH - static_cast<float>(y) * sy};
}

// Normalised 0..1 window coordinates (y down) to drawable pixels (y up).
Vec2 FromNormalised(Uint32 windowId, float x, float y) {
  // With no window the sizes are 0, so the result is the origin.
  const ScreenSize s = SizeOf(windowId);
  return {x * s.pixelW, (1.0f - y) * s.pixelH};
}

TouchType TypeOf(SDL_TouchID device) {
  return SDL_GetTouchDeviceType(device) == SDL_TOUCH_DEVICE_DIRECT ? TouchType::Direct : TouchType::Indirect;
}

}  // namespace

InputSystem::InputSystem(World& world) : world_(world), scripted_(world) {
  // Touch devices are counted only if SDL's video subsystem is running; a later finger event can
  // still turn this on.
  touchDevicePresent_ = SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumTouchDevices() > 0;
  SetButtonMapping("Fire1", {0}, {SDLK_LCTRL});
  SetButtonMapping("Fire2", {1}, {SDLK_LALT});
  SetButtonMapping("Fire3", {2}, {SDLK_LSHIFT});
  SetButtonMapping("Jump", {}, {SDLK_SPACE});
  SetButtonMapping("Submit", {}, {SDLK_RETURN});
  SetButtonMapping("Cancel", {}, {SDLK_ESCAPE});
}

bool InputSystem::touchSupported() const { return touchSupportedOverride_.value_or(touchDevicePresent_); }

Touch InputSystem::NoTouch() {
  Touch none;
  none.phase = TouchPhase::Canceled;  // so "phase == Began" never holds for a missing touch
  return none;
}

Touch InputSystem::GetTouch(int index) const {
  // An index out of range yields the canceled placeholder instead of reading past the list.
  if (index < 0 || index >= touchCount()) return NoTouch();
  return touches_[static_cast<size_t>(index)].touch;
}

std::vector<Touch> InputSystem::touches() const {
  std::vector<Touch> out;
  out.reserve(touches_.size());
  for (auto& t : touches_) out.push_back(t.touch);
  return out;
}

// The result points into touches_, so it must not be kept across an insertion or removal.
InputSystem::Tracked* InputSystem::FindTouch(long long device, long long finger) {
  for (auto& t : touches_)
    if (t.device == device && t.finger == finger) return &t;
  return nullptr;
}

// Gives the lowest number not in use: with 0 and 2 taken, the new finger gets 1. Ended touches
// keep theirs until they leave the list.
int InputSystem::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (auto& t : touches_) used = used || t.touch.fingerId == id;
    if (!used) return id;
  }
}

void InputSystem::OnFrameBegin() {
  const double now = world_.time().unscaledTime;
  // A finished touch stays listed for the frame in which it ended, so game code can see that
  // phase, and goes at the next frame's start.
  std::erase_if(touches_, [](const Tracked& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) {
    // Touches count as still until an event below says otherwise. The time is measured before
    // events update lastChange, so a touch that moves now reports the time since its previous
    // change.
    t.touch.phase = TouchPhase::Stationary;
    t.touch.deltaPosition = {};
    t.touch.deltaTime = static_cast<float>(now - t.lastChange);
  }
  // Down and up edges last one frame; the held state carries over.
  down_.fill(false);
  up_.fill(false);
  keysDown_.clear();
  keysUp_.clear();

  // The scripted source gets the same queue before it is processed, so the events it adds obey the
  // same rules and take effect this frame.
  scripted_.Emit(world_.time().frameCount, pending_);
  std::vector<InputEvent> later;
  std::vector<PointerKey> blocked;  // pointers whose remaining events wait for the next frame
  // A quick down, up, down of one key arriving together spreads over three frames: the first down
  // applies and blocks the key, and the others wait their turn in order.
  for (const InputEvent& e : pending_) {
    const PointerKey key = KeyOf(e);
    const bool isBlocked = key.space != 0 && std::find(blocked.begin(), blocked.end(), key) != blocked.end();
    // With multi-touch off a new finger waits while another is still listed, even one that ended
    // this frame, so at most one touch is ever reported.
    const bool waitForSingle = e.kind == InputEvent::Kind::TouchDown && !multiTouch_ && !touches_.empty() &&
                               std::none_of(touches_.begin(), touches_.end(), [](const Tracked& t) {
                                 // True only if the listed touches are all finished. If one is
                                 // still active the new finger does not wait; Apply ignores it
                                 // instead.
                                 return t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled;
                               });
    if (isBlocked || waitForSingle) {
      later.push_back(e);
      // Blocking the waiting finger makes its later moves and release wait as well, so they cannot
      // overtake its down.
      if (!isBlocked) blocked.push_back(key);
      continue;
    }
    // Apply returns true when the state changed in a way that needs a frame of its own; moves
    // return false, so several can merge.
    if (Apply(e, now)) blocked.push_back(key);
  }
  pending_ = std::move(later);
}

bool InputSystem::Apply(const InputEvent& e, double now) {
  using K = InputEvent::Kind;
  auto isIgnored = [&](long long device, long long finger) {
    return std::find(ignored_.begin(), ignored_.end(), std::pair{device, finger}) != ignored_.end();
  };
  switch (e.kind) {
    case K::TouchDown: {
      if (FindTouch(e.device, e.finger) || isIgnored(e.device, e.finger)) return false;  // duplicate down
      // With multi-touch off, a second finger is remembered as ignored until it is lifted or
      // canceled; otherwise a repeated down could turn it into a touch later.
      if (!multiTouch_ && !touches_.empty()) {
        ignored_.emplace_back(e.device, e.finger);
        return false;
      }
      Tracked t;
      t.device = e.device;
      t.finger = e.finger;
      t.lastChange = now;
      t.touch.fingerId = FreeFingerId();
      t.touch.position = t.touch.rawPosition = e.position;
      t.touch.phase = TouchPhase::Began;
      t.touch.type = e.touchType;
      t.touch.deltaTime = 0;
      // A tap continues a series if it starts soon enough after the last release and close enough
      // to it. The third such tap in a row finds a count of 2 and reports 3.
      const bool again = now - lastTapEnd_ <= kMultiTapSeconds && Vec2::Distance(e.position, lastTapPos_) <= kMultiTapPixels;
      t.touch.tapCount = again ? lastTapCount_ + 1 : 1;
      touches_.push_back(t);
      return true;
    }
    case K::TouchMove:
    case K::TouchUp:
    case K::TouchCancel: {
      Tracked* t = FindTouch(e.device, e.finger);
      if (!t) {
        // Lifting an ignored finger forgets it, so its next press can count; a move leaves it
        // ignored.
        if (e.kind != K::TouchMove) std::erase(ignored_, std::pair{e.device, e.finger});
        return false;
      }
      // A touch finished earlier this frame, such as by a focus loss, is not revived by a late
      // event.
      if (t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled) return false;
      // Added up because several moves can fall in one frame: from x 10 to 14 and then to 20 gives
      // a delta of 10.
      t->touch.deltaPosition += e.position - t->touch.position;
      t->touch.position = t->touch.rawPosition = e.position;
      t->lastChange = now;
      if (e.kind == K::TouchMove) {
        // A touch that begins and moves in the same frame keeps Began, so its start is not missed.
        if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
        return false;
      }
      t->touch.phase = e.kind == K::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
      // Only a real release feeds the multi-tap series; a canceled touch leaves it untouched.
      if (e.kind == K::TouchUp) {
        lastTapEnd_ = now;
        lastTapPos_ = e.position;
        lastTapCount_ = t->touch.tapCount;
      }
      return true;
    }
    case K::MouseDown:
      // The position is taken even if the button event itself is then rejected.
      mouse_ = e.position;
      // Codes outside the button range and repeated presses are rejected, so a press gives one
      // down edge.
      if (!Valid(e.code) || held_[e.code]) return false;
      held_[e.code] = down_[e.code] = true;
      return true;
    case K::MouseUp:
      mouse_ = e.position;
      if (!Valid(e.code) || !held_[e.code]) return false;
      held_[e.code] = false;
      up_[e.code] = true;
      return true;
    case K::MouseMove:
      mouse_ = e.position;
      return false;
    case K::KeyDown:
      // Inserting fails if the key is already held, which filters out repeated downs.
      if (!keysHeld_.insert(e.code).second) return false;
      keysDown_.insert(e.code);
      return true;
    case K::KeyUp:
      // A release without a known press gives no up edge, such as one arriving after focus loss
      // already let the key go.
      if (!keysHeld_.erase(e.code)) return false;
      keysUp_.insert(e.code);
      return true;
    case K::FocusLost:
      // Releases arriving while another window has focus are never seen: let go of everything now.
      for (auto& t : touches_)
        if (t.touch.phase != TouchPhase::Ended) t.touch.phase = TouchPhase::Canceled;
      ignored_.clear();
      for (int b = 0; b < kMouseButtons; ++b)
        if (held_[b]) {
          held_[b] = false;
          up_[b] = true;
        }
      // Reported as releases, so code waiting for a key to come up is not left hanging.
      for (int k : keysHeld_) keysUp_.insert(k);
      keysHeld_.clear();
      return false;
  }
  return false;
}

// Only translates and queues; game-visible button, key and touch state stays as it is until the
// next OnFrameBegin.
void InputSystem::HandleEvent(const SDL_Event& e) {
  InputEvent out;
  using K = InputEvent::Kind;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp;
      out.code = MouseButtonNumber(e.button.button);
      if (out.code < 0) return;
      out.position = FromWindowPoint(e.button.windowID, e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      out.kind = K::MouseMove;
      out.position = FromWindowPoint(e.motion.windowID, e.motion.x, e.motion.y);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      out.kind = e.type == SDL_FINGERDOWN ? K::TouchDown : e.type == SDL_FINGERUP ? K::TouchUp : K::TouchMove;
      out.device = static_cast<long long>(e.tfinger.touchId);
      out.finger = static_cast<long long>(e.tfinger.fingerId);
      out.position = FromNormalised(e.tfinger.windowID, e.tfinger.x, e.tfinger.y);
      out.touchType = TypeOf(e.tfinger.touchId);
      // A finger event proves that a touch device exists, even if none was found at construction.
      touchDevicePresent_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Key repeats sent by the system while a key is held are not new presses.
      if (e.key.repeat) return;
      out.kind = e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
      out.code = static_cast<int>(e.key.keysym.sym);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
      out.kind = K::FocusLost;
      break;
    default:
      return;
  }
  Queue(out);
}

// ---------------------------------------------------------------- virtual buttons

void InputSystem::SetButtonMapping(const std::string& name, std::vector<int> mouseButtons, std::vector<int> keycodes) {
  // Replaces the earlier mapping of that name as a whole; the old buttons and keys are not kept
  // alongside.
  mappings_[name] = Mapping{std::move(mouseButtons), std::move(keycodes)};
}

const InputSystem::Mapping* InputSystem::FindMapping(const std::string& name) const {
  auto it = mappings_.find(name);
  if (it != mappings_.end()) return &it->second;
  // The set remembers names already reported, so a lookup made every frame logs just one warning.
  if (warnedNames_.insert(name).second) Log::Warning("Input: no virtual button named '" + name + "'");
  return nullptr;
}

// Asks the predicate about each mapped mouse button (flag true) and then each key (flag false),
// stopping at the first yes. An unknown name or an empty mapping gives false.
template <class Pred>
bool InputSystem::AnyOf(const std::string& name, Pred pred) const {
  const Mapping* m = FindMapping(name);
  if (!m) return false;
  for (int b : m->mouse)
    if (pred(true, b)) return true;
  for (int k : m->keys)
    if (pred(false, k)) return true;
  return false;
}

bool InputSystem::GetButton(const std::string& name) const {
  return AnyOf(name, [this](bool mouse, int c) { return mouse ? GetMouseButton(c) : GetKey(c); });
}
bool InputSystem::GetButtonDown(const std::string& name) const {
  // Each source is judged alone: pressing a second mapped key while the first is held gives
  // another down edge.
  return AnyOf(name, [this](bool mouse, int c) { return mouse ? GetMouseButtonDown(c) : GetKeyDown(c); });
}
bool InputSystem::GetButtonUp(const std::string& name) const {
  // Likewise, releasing one source reports up even while another still holds the button.
  return AnyOf(name, [this](bool mouse, int c) { return mouse ? GetMouseButtonUp(c) : GetKeyUp(c); });
}

// ---------------------------------------------------------------- static access

InputSystem* Input::System() {
  World* w = World::Current();
  // The first call in a world creates its input system. With no live world this is null, and the
  // functions below fall back to neutral answers.
  return w ? &w->System<InputSystem>() : nullptr;
}

int Input::touchCount() { auto* s = System(); return s ? s->touchCount() : 0; }
Touch Input::GetTouch(int index) { auto* s = System(); return s ? s->GetTouch(index) : InputSystem::NoTouch(); }
std::vector<Touch> Input::touches() { auto* s = System(); return s ? s->touches() : std::vector<Touch>{}; }
bool Input::touchSupported() { auto* s = System(); return s && s->touchSupported(); }
// Unlike the other queries, this one answers true when there is no world.
bool Input::multiTouchEnabled() { auto* s = System(); return !s || s->multiTouchEnabled(); }
void Input::SetMultiTouchEnabled(bool on) { if (auto* s = System()) s->SetMultiTouchEnabled(on); }
bool Input::GetMouseButton(int b) { auto* s = System(); return s && s->GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { auto* s = System(); return s && s->GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { auto* s = System(); return s && s->GetMouseButtonUp(b); }
Vec2 Input::mousePosition() { auto* s = System(); return s ? s->mousePosition() : Vec2{}; }
bool Input::GetKey(int k) { auto* s = System(); return s && s->GetKey(k); }
bool Input::GetKeyDown(int k) { auto* s = System(); return s && s->GetKeyDown(k); }
bool Input::GetKeyUp(int k) { auto* s = System(); return s && s->GetKeyUp(k); }
bool Input::GetButton(const std::string& n) { auto* s = System(); return s && s->GetButton(n); }
bool Input::GetButtonDown(const std::string& n) { auto* s = System(); return s && s->GetButtonDown(n); }
bool Input::GetButtonUp(const std::string& n) { auto* s = System(); return s && s->GetButtonUp(n); }

}  // namespace engine
