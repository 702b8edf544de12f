#pragma once
// Skeleton data: the bones, drawable parts, skins and named animations of one kind of figure, as
// read from assets/skeletons/<kind>.json. Shared read-only by every figure of the kind.
//
// File layout (all lengths in world units, y up, the origin between the feet; angles in degrees):
//   { "kind": "HumanNormal", "bounds": [x, y, w, h],
//     "bones": [ {"name": "root"}, {"name": "hip", "parent": "root", "x": 0, "y": 0.9,
//                "rotation": 0, "scaleX": 1, "scaleY": 1, "length": 0}, ... ],
//     "palette": { "skin": "#f0c8a0", "outline": "#2a2a2a", ... },
//     "parts": [ {"name": "torso", "bone": "torso", "shape": "roundRect" | "rect" | "ellipse" |
//                 "polygon" | "image", "x": 0, "y": 0, "rotation": 0, "width": 0.5, "height": 0.7,
//                 "radius": 0.1, "points": [[x, y], ...], "image": "Sprites/x.png",
//                 "fill": "skin" | "#rrggbb" | null, "outline": "outline" | "#rrggbb" | null,
//                 "outlineWidth": 0.035, "visible": true, "layer": 0}, ... ],  // array order = draw order
//     "skins": { "default": {}, "red": {"palette": {"shirt": "#c03030"}, "show": [..], "hide": [..]} },
//     "mix": { "default": 0, "pairs": [ {"from": "Walk", "to": "Run", "duration": 0.1} ] },
//     "animations": { "Walk": { "duration": 0.8, "curve": "linear" | "smooth" | "stepped",
//         "bones": { "thigh_l": { "rotate": [[t, deg], ...], "translate": [[t, x, y], ...],
//                                 "scale": [[t, sx, sy], ...] } },
//         "parts": { "sword": { "visible": [[t, true], ...], "color": [[t, "#rrggbbaa"], ...] } },
//         "events": [ {"time": 0.25, "name": "Hit", "int": 0, "float": 0, "string": ""} ] } } }
// Instead of "animations" a kind may name a set that several kinds share, "animationSet": "Name",
// read from assets/skeletons/animations/Name.json ({"animations": {...}}, as above) once per rig.
// Bone keys are offsets from the rest pose (rotation and translation added, scale multiplied);
// a key may end with its own curve name. Part colour keys tint the part (white leaves it as drawn).
// Parts of layer 0 are drawn by the figure's own renderer; parts of a higher layer only by a
// SkeletonLayer renderer of that layer, so that other figures can be drawn between the layers (a
// rider between the back and the front of a vehicle).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

enum class CurveType { Linear, Smooth, Stepped };

struct BoneData {
  std::string name;
  int parent = -1;
  float length = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

enum class ShapeKind { Rect, RoundRect, Ellipse, Polygon, Image };

/// A colour taken from the palette by slot name, or a fixed colour.
struct PaintRef {
  bool none = false;        // no paint (an outline-less shape)
  std::string slot;         // palette slot; empty when `color` is used
  Color color = Color::White();
};

struct PartData {
  std::string name;
  int bone = 0;
  ShapeKind shape = ShapeKind::Rect;
  float x = 0, y = 0, rotation = 0;
  float width = 0, height = 0, radius = 0;
  std::vector<Vec2> points;  // polygon, in the part's own frame
  std::string image;         // image shape: asset path
  PaintRef fill;
  PaintRef outline;
  float outlineWidth = 0;
  bool visible = true;
  int layer = 0;
};

struct SkinData {
  std::string name;
  std::map<std::string, Color> palette;  // overrides of the base palette
  std::vector<std::string> show, hide;   // part visibility overrides
};

template <class V>
struct Keyframe {
  float time = 0;
  V value{};
  CurveType curve = CurveType::Linear;  // from this key to the next
};

struct BoneTimeline {
  int bone = -1;
  std::vector<Keyframe<float>> rotate;
  std::vector<Keyframe<Vec2>> translate;
  std::vector<Keyframe<Vec2>> scale;
};

struct PartTimeline {
  int part = -1;
  std::vector<Keyframe<bool>> visible;
  std::vector<Keyframe<Color>> color;
};

struct EventData {
  float time = 0;
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct AnimationData {
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<PartTimeline> parts;
  std::vector<EventData> events;  // sorted by time
};

class SkeletonData {
 public:
  /// Parses a skeleton file's JSON. Returns null and fills `error` when the data is unusable.
  static std::shared_ptr<const SkeletonData> FromJson(const nlohmann::json& json, const std::string& kind,
                                                      std::string& error);
  /// The data of a kind from assets/skeletons/<kind>.json, loaded once per process and shared;
  /// null (and a logged line) when the file is missing or broken.
  static std::shared_ptr<const SkeletonData> Load(const std::string& kind);
  /// Whether a kind has data: provided, or a file under assets/skeletons/ (its content is checked
  /// when first loaded). Scene files are checked with it, so a misspelt kind is refused there.
  static bool Known(const std::string& kind);
  /// Puts data in the cache under a kind, as if loaded from its file (tests, tools).
  static void Provide(const std::string& kind, std::shared_ptr<const SkeletonData> data);
  /// Drops the cache (tests that rewrite data).
  static void ClearCache();

  const std::string& kind() const { return kind_; }
  const std::vector<BoneData>& bones() const { return bones_; }
  const std::vector<PartData>& parts() const { return parts_; }
  const std::map<std::string, Color>& palette() const { return palette_; }
  const std::vector<SkinData>& skins() const { return skins_; }
  const std::vector<AnimationData>& animations() const;
  Rect bounds() const { return bounds_; }

  int FindBone(const std::string& name) const;
  int FindPart(const std::string& name) const;
  const SkinData* FindSkin(const std::string& name) const;
  /// Exact name match (case and blanks kept); null when absent.
  const AnimationData* FindAnimation(const std::string& name) const;
  /// Mix duration from one animation to another: the pair's value, else the default.
  float GetMix(const std::string& from, const std::string& to) const;
  /// Resolves a paint against the base palette and a skin's overrides.
  Color Resolve(const PaintRef& paint, const SkinData* skin) const;

 private:
  std::string kind_;
  std::vector<BoneData> bones_;
  std::vector<PartData> parts_;
  std::map<std::string, Color> palette_;
  std::vector<SkinData> skins_;
  std::shared_ptr<const std::vector<AnimationData>> animations_;  // shared by the kinds of one set
  std::map<std::pair<std::string, std::string>, float> mixes_;
  float defaultMix_ = 0;
  Rect bounds_{-1, 0, 2, 2};
};

}  // namespace engine
