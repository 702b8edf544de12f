#pragma once
// Factories of the tweening service. Each builds a tween that starts by itself at the next update
// of its world's TweenSystem (the target's world, else World::Current()); append it to a sequence
// to have the sequence run it instead.
//
// End values are fixed here, at build time; start values are read when the tween starts (when its
// delay is over, or when its sequence reaches it).
//
// A tween whose target is destroyed stops silently: it writes nothing more and runs no callback of
// its own. A sequence holding it goes on with its other items, so its later callbacks still run at
// their times (a story step waiting on them does not hang). A sequence or tween bound to a host
// (Sequence(host), BindTo) is killed without callbacks when that host is destroyed: its callbacks
// may capture the host's `this`.
//
// Module helpers build on the generic forms, e.g. an image's alpha:
//   Tweens::Fade(image, [i = Ref<Image>(image)] { return i->color(); },
//                [i = Ref<Image>(image)](Color c) { i->SetColor(c); }, 0.0f, 0.5f);
#include <functional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace engine::Tweens {

using FloatGetter = std::function<float()>;
using FloatSetter = std::function<void(float)>;
using ColorGetter = std::function<Color()>;
using ColorSetter = std::function<void(Color)>;

/// The process-wide settings (default ease, smoothed frame time).
TweenSettings& Settings();

// ---- sequences
/// An empty sequence in World::Current() (an empty handle when there is no world).
engine::Sequence Sequence();
engine::Sequence Sequence(World& world);
/// An empty sequence in the host's world, bound to the host (see above): killed without callbacks
/// when the host is destroyed. An empty handle for a host in no world.
engine::Sequence Sequence(const Component& host);
engine::Sequence Sequence(const Object& host);
/// A sequence that waits `seconds` and then runs `callback`.
engine::Sequence DelayedCall(float seconds, std::function<void()> callback);

// ---- position (durations in seconds; positions in world units)
/// To a world point (x, y and z).
Tween Move(Ref<Object> target, Vec3 to, float duration);
/// Along world x (y) only: the other coordinates are left to whatever else moves the object.
Tween MoveX(Ref<Object> target, float x, float duration);
Tween MoveY(Ref<Object> target, float y, float duration);
/// To a local position, or along local x (y) only.
Tween LocalMove(Ref<Object> target, Vec3 to, float duration);
Tween LocalMoveX(Ref<Object> target, float x, float duration);
Tween LocalMoveY(Ref<Object> target, float y, float duration);
/// To a world point in `jumps` hops, each rising `power` units above the straight line from the
/// start to `to`. The ease shapes progress along the whole path.
Tween Jump(Ref<Object> target, Vec3 to, float power, int jumps, float duration);

// ---- rotation (degrees; values are interpolated as given, 0 to 360 is a full turn)
/// World rotation about z, or world Euler angles.
Tween Rotate(Ref<Object> target, float degrees, float duration);
Tween Rotate(Ref<Object> target, Vec3 euler, float duration);
/// Local rotation about z, or local Euler angles.
Tween LocalRotate(Ref<Object> target, float degrees, float duration);
Tween LocalRotate(Ref<Object> target, Vec3 euler, float duration);

// ---- scale
/// Local scale; the float form scales x, y and z alike.
Tween Scale(Ref<Object> target, Vec3 to, float duration);
Tween Scale(Ref<Object> target, float to, float duration);

// ---- punch and shake: swing around the start value and end on it
// `vibrato`: swings per second (at least two in all). `elasticity` 0..1: how far a punch swings
// back past the start (0 never). `randomness` 0..180 degrees: how much each shake's direction may
// stray from the opposite of the previous one. `fadeOut`: shakes shrink towards the end.
/// Local rotation punch; the float form punches about z.
Tween PunchRotation(Ref<Object> target, float degrees, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(Ref<Object> target, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
/// Local position and local scale punches.
Tween PunchPosition(Ref<Object> target, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Ref<Object> target, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
/// Local scale shake; the float strength shakes x and y.
Tween ShakeScale(Ref<Object> target, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
Tween ShakeScale(Ref<Object> target, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
/// Local position shake (the float strength shakes x and y) and local z rotation shake.
Tween ShakePosition(Ref<Object> target, float duration, float strength = 1, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakeRotation(Ref<Object> target, float duration, float degrees = 90, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);

// ---- generic values through a getter and a setter
// `target` (an object or a component) is the liveness check: once it is destroyed the tween stops
// without calling the setter again. The getter is read once, at start.
/// A float (fill amount, canvas-group alpha, volume, ...).
Tween To(Ref<Trackable> target, FloatGetter getter, FloatSetter setter, float to, float duration);
/// A float with no target to watch: the getter and setter must stay valid while it runs.
Tween To(FloatGetter getter, FloatSetter setter, float to, float duration);
/// A colour, all four channels.
Tween ToColor(Ref<Trackable> target, ColorGetter getter, ColorSetter setter, Color to, float duration);
/// A colour's alpha only: each update reads the colour and writes it back with the new alpha, so a
/// colour change made meanwhile is kept.
Tween Fade(Ref<Trackable> target, ColorGetter getter, ColorSetter setter, float alpha, float duration);

// ---- by id, in World::Current()
/// See TweenSystem::Kill. Returns how many were killed.
int Kill(std::string_view id, bool complete = false);
int KillAll(bool complete = false);

}  // namespace engine::Tweens
