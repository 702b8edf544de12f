// figuregen: writes the skeleton data of every figure kind (assets/skeletons/<kind>.json) from
// shared rigs (humanoid, quadruped, spider, vehicles, hand, web), per-kind builds, accessories and
// palettes, and one library of motions.
//
//   figuregen OUTPUT_ASSETS_DIR        writes OUTPUT_ASSETS_DIR/skeletons/*.json (and the animation
//                                      sets several kinds share, skeletons/animations/*.json)
//   figuregen --list                   prints the kinds
//
// Conventions of the data (see engine/anim/SkeletonData.h): world units, y up, the origin between
// the feet (a rider's origin is the seat), figures face right (+x). Bone rotations in animations are
// offsets from the rest pose in degrees, counter-clockwise positive: for a figure facing right a
// positive thigh or arm offset swings the limb forward, a negative shin offset bends the knee, a
// negative torso offset leans forward.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;

namespace {

constexpr float kPi = 3.14159265358979f;
float Rad(float d) { return d * kPi / 180.0f; }
// Millimetres and thousandths of a degree or second are all the data needs; rounding in double keeps
// the file's text as short as the value (0.62, not the float's 0.6200000047683716).
double R3(double v) { return std::round(v * 1000.0) / 1000.0; }

struct V2 {
  float x = 0, y = 0;
};

// ---------------------------------------------------------------- rig building

// Bones and parts are given in rest-pose world terms (positions, angles) and converted to the
// parent-relative values the data holds, which keeps the art readable.
class Rig {
 public:
  // Sizes and positions are passed to the methods below unscaled and multiplied by this factor as
  // they are stored; angles are left alone. A builder must therefore give the figure's measures at
  // scale 1, or they would be scaled twice.
  explicit Rig(float scale = 1) : s(scale) {}
  float s;
  json bones = json::array();
  json parts = json::array();
  json palette = json::object();
  json skins = json::object();
  json anims = json::object();
  json mix = json::object();
  // Values set by hand are written as they stand, without the scale; the rigs that set them have a
  // scale of 1.
  json bounds;  // preview framing [x, y, w, h]; derived from the bones when unset
  // Paint multiplies this by the square root of the scale, so lines thicken more slowly than the
  // figure grows: at scale 2.1 it becomes 0.028 x 1.449 = 0.041 instead of 0.059. Paint reads it
  // as each part is added, so a rig that wants another width sets it before its first part.
  float outline = 0.028f;

  struct Bone {
    std::string name;
    int parent;
    // Scaled rest position and world angle in degrees, with `parent` an index into `rest`, or -1
    // at the top. The data itself receives parent-relative values, so this copy is what later
    // bones and parts are measured against.
    float x, y, rot;
  };
  std::vector<Bone> rest;

  // Ends the program on an unknown name, so a misspelt parent or part bone cannot slip into the
  // data. This happens while the kinds are still being built in memory, before WriteAll has
  // touched a data file. It also means a parent must be added before its children.
  int Find(const std::string& n) const {
    for (size_t i = 0; i < rest.size(); ++i)
      if (rest[i].name == n) return static_cast<int>(i);
    std::fprintf(stderr, "figuregen: unknown bone %s\n", n.c_str());
    std::exit(1);
  }
  // The reference points into `rest` and may dangle once AddBone grows that vector, so take it
  // after the rig's bones are in place.
  const Bone& B(const std::string& n) const { return rest[Find(n)]; }
  bool Has(const std::string& n) const {
    for (auto& b : rest)
      if (b.name == n) return true;
    return false;
  }

  // World rest position (unscaled) and angle; length along the bone.
  void AddBone(const std::string& name, const std::string& parent, float wx, float wy, float wrot, float length = 0) {
    json b = {{"name", name}};
    Bone me{name, parent.empty() ? -1 : Find(parent), wx * s, wy * s, wrot};
    if (me.parent >= 0) {
      const Bone& p = rest[me.parent];
      float dx = me.x - p.x, dy = me.y - p.y;
      // Turning the world offset by minus the parent's angle expresses it along the parent's own
      // axes. For a neck 0.56 straight above the origin of a torso that points up at 90 degrees,
      // (0, 0.56) becomes x = 0.56, y = 0: it sits at the end of the torso, and its rotation is 90
      // - 90 = 0.
      float c = std::cos(Rad(-p.rot)), sn = std::sin(Rad(-p.rot));
      b["parent"] = parent;
      b["x"] = R3(dx * c - dy * sn);
      b["y"] = R3(dx * sn + dy * c);
      b["rotation"] = R3(wrot - p.rot);
    } else {
      b["x"] = R3(me.x);
      b["y"] = R3(me.y);
      b["rotation"] = R3(wrot);
    }
    if (length > 0) b["length"] = R3(length * s);
    rest.push_back(me);
    bones.push_back(b);
  }

  // Only turns the vector into the bone's axes; it subtracts no position, so callers pass an
  // offset from the bone's origin, already scaled.
  V2 ToLocal(const Bone& b, float wx, float wy) const {
    float c = std::cos(Rad(-b.rot)), sn = std::sin(Rad(-b.rot));
    return {wx * c - wy * sn, wx * sn + wy * c};
  }

  // A centred shape; (cx, cy) is its centre as a world offset from the bone origin, `rot` its
  // world angle in the rest pose.
  json& Part(const std::string& name, const std::string& bone, const std::string& shape, float cx, float cy, float w,
             float h, float rot, const std::string& fill, bool visible = true, const char* line = "outline") {
    const Bone& b = B(bone);
    V2 l = ToLocal(b, cx * s, cy * s);
    json p = {{"name", name}, {"bone", bone}, {"shape", shape}, {"x", R3(l.x)}, {"y", R3(l.y)},
              {"rotation", R3(rot - b.rot)}, {"width", R3(w * s)}, {"height", R3(h * s)}};
    // Half the shorter side makes the ends full half circles, which is why limbs read as capsules.
    if (shape == "roundRect") p["radius"] = R3(std::min(w, h) * 0.5f * s);
    Paint(p, fill, line);
    // Written only for hidden parts: a part without this key is shown, and WriteHumanoid reveals
    // an accessory by erasing the key.
    if (!visible) p["visible"] = false;
    parts.push_back(p);
    // The reference is good until the next part is added, because `parts` may then move its
    // elements; callers change the part at once.
    return parts.back();
  }
  // A polygon with points as world offsets from the bone origin.
  json& Poly(const std::string& name, const std::string& bone, const std::vector<V2>& pts, const std::string& fill,
             bool visible = true, const char* line = "outline") {
    const Bone& b = B(bone);
    json arr = json::array();
    for (V2 p : pts) {
      V2 l = ToLocal(b, p.x * s, p.y * s);
      arr.push_back({R3(l.x), R3(l.y)});
    }
    json p = {{"name", name}, {"bone", bone}, {"shape", "polygon"}, {"points", arr}};
    Paint(p, fill, line);
    if (!visible) p["visible"] = false;
    parts.push_back(p);
    return parts.back();
  }
  // A rounded limb from the bone origin along its rest direction, `len` long (overlapping joints).
  json& Limb(const std::string& name, const std::string& bone, float len, float width, const std::string& fill,
             float extra = 0.5f) {
    // The centre lies halfway along the bone, and the shape is `extra` times its width longer than
    // the bone, split between both ends. A thigh of 0.42 with a width of 0.1375 is drawn 0.489
    // long, reaching 0.034 past hip and knee, which closes the gap when the joint bends.
    const Bone& b = B(bone);
    float cx = std::cos(Rad(b.rot)) * len * 0.5f, cy = std::sin(Rad(b.rot)) * len * 0.5f;
    return Part(name, bone, "roundRect", cx, cy, len + width * extra, width, b.rot, fill);
  }
  // A hand-held prop drawn as it looks while the forearm points at `frame` degrees (world): the
  // prop turns with the forearm, so it is authored in the pose where it is used.
  json& Prop(const std::string& name, const std::string& bone, const std::string& shape, float cx, float cy, float w, float h,
             float rot, const std::string& fill, float frame, const char* line = "outline") {
    // A forearm hangs at -90 degrees in the rest pose, so the art is turned by -90 - frame to undo
    // in advance the turn the arm will make. The bow's point (0.24, 0) with frame 0 is stored as
    // (0, -0.24), below the fist; once the arm swings up by 90 it is back at (0.24, 0), in front.
    // Such props start hidden, because at rest they point the wrong way.
    float d = Rad(-90 - frame), c = std::cos(d), sn = std::sin(d);
    return Part(name, bone, shape, cx * c - cy * sn, cx * sn + cy * c, w, h, rot - 90 - frame, fill, false, line);
  }
  json& PropPoly(const std::string& name, const std::string& bone, std::vector<V2> pts, const std::string& fill, float frame,
                 const char* line = "outline") {
    float d = Rad(-90 - frame), c = std::cos(d), sn = std::sin(d);
    // The points are a copy of the caller's, and the new pair is built in full before it is
    // assigned, so the second sum still sees the old x.
    for (V2& p : pts) p = {p.x * c - p.y * sn, p.x * sn + p.y * c};
    return Poly(name, bone, pts, fill, false, line);
  }
  // Moves the part added last to just after `after` in the draw order.
  void DrawAfter(const std::string& after) {
    json last = parts.back();
    parts.erase(parts.size() - 1);
    // If no part is called `after`, this stays 0 and the part goes to the start of the list,
    // behind everything else; no error is raised.
    size_t at = 0;
    for (size_t i = 0; i < parts.size(); ++i)
      if (parts[i]["name"] == after) at = i + 1;
    parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(at), last);
  }
  void Paint(json& p, const std::string& fill, const char* line) {
    // An empty fill becomes null, which leaves a part with its outline alone, as the web's rings
    // and the touch ripple use it. An empty line leaves both outline keys out.
    if (fill.empty()) p["fill"] = nullptr;
    else p["fill"] = fill;
    if (line && *line) {
      p["outline"] = line;
      p["outlineWidth"] = R3(outline * std::sqrt(s));
    }
  }

  json Write(const std::string& kind) const {
    // Bounds for previews: rough, from the rest bone positions.
    float minX = 0, maxX = 0, maxY = 0;
    for (auto& b : rest) {
      minX = std::min(minX, b.x);
      maxX = std::max(maxX, b.x);
      maxY = std::max(maxY, b.y);
    }
    // The minimums and maximums start from 0, so the origin is inside the frame. Bones are points,
    // so the pad makes room for the shapes round them: an ordinary man's bones span x -0.02 to
    // 0.02 and reach y 1.51, which gives [-0.62, -0.1, 1.24, 2.11].
    float pad = 0.6f * s;
    json out = {{"kind", kind},
                {"bounds", bounds.is_array() ? bounds : json{R3(minX - pad), R3(-0.1f * s), R3(maxX - minX + 2 * pad), R3(maxY + pad)}},
                {"bones", bones},
                {"palette", palette},
                {"parts", parts},
                {"skins", skins}};
    if (!mix.empty()) out["mix"] = mix;
    out["animations"] = anims;
    return out;
  }
};

// Every kind's data, in the order made; written at the end so that kinds with the very same
// animations can share one set file.
std::vector<std::pair<std::string, json>>& Outputs() {
  // Built on first use and shared by the builders and WriteAll; WriteAll edits the entries in
  // place, so it is meant to run once per program.
  static std::vector<std::pair<std::string, json>> all;
  return all;
}

void Output(const std::string& kind, json data) { Outputs().emplace_back(kind, std::move(data)); }

// Animations used by two kinds or more go to skeletons/animations/<first kind>.json, and those
// kinds name the set instead of holding a copy.
void WriteAll(const std::filesystem::path& dir) {
  // Kinds are grouped by the text of their animations, not by name or rig. HumanNormal and
  // HumanGun, for example, have the same body and the same blow, so their texts match and HumanGun
  // refers to the set named HumanNormal. `order` keeps the groups in the order they were first
  // met, since the map itself sorts by text.
  std::map<std::string, std::vector<size_t>> users;  // by the animations' text
  std::vector<std::string> order;
  for (size_t i = 0; i < Outputs().size(); ++i) {
    // Compared with the keys sorted: kinds list the same animations in different orders.
    std::string text = nlohmann::json::parse(Outputs()[i].second["animations"].dump()).dump();
    if (!users.count(text)) order.push_back(text);
    users[text].push_back(i);
  }
  const std::filesystem::path sets = dir / "animations";
  // Clears the sets of an earlier run, so a kind that no longer shares its animations leaves no
  // stale file; anything else kept in that folder is deleted too.
  std::filesystem::remove_all(sets);
  std::filesystem::create_directories(sets);
  for (const std::string& text : order) {
    const std::vector<size_t>& kinds = users[text];
    if (kinds.size() < 2) continue;
    const std::string set = Outputs()[kinds[0]].first;
    // The set is copied out of the first kind before the loop below erases the animations from
    // that kind as well.
    std::ofstream(sets / (set + ".json")) << json{{"animations", Outputs()[kinds[0]].second["animations"]}}.dump() << "\n";
    for (size_t i : kinds) {
      json& data = Outputs()[i].second;
      data.erase("animations");
      data["animationSet"] = set;
    }
  }
  for (auto& [kind, data] : Outputs()) std::ofstream(dir / (kind + ".json")) << data.dump() << "\n";
}

// ---------------------------------------------------------------- animation building

// A pose: bone rotation offsets by bone name, plus the specials "hip.x", "hip.y" (added to the
// computed ground contact), "root.r", "root.x", "root.y" and "air" (1: feet not kept on the ground).
using Pose = std::map<std::string, float>;

// A motion before it is turned into tracks. `keys` holds whole poses in rising time, while the
// other tracks are kept per bone (`scale`) or per part (`visible`, `tint`) with times of their
// own, so a flash or an event need not fall on a pose.
struct Anim {
  std::string name;
  float duration = 1;
  bool sampled = false;  // sampled cycles interpolate linearly, key poses smoothly
  std::vector<std::pair<float, Pose>> keys;
  std::vector<std::pair<float, std::string>> events;
  std::map<std::string, std::vector<std::pair<float, bool>>> visible;
  std::map<std::string, std::vector<std::pair<float, std::string>>> tint;
  std::map<std::string, std::vector<std::tuple<float, float, float>>> scale;

  // Events add up, whereas the calls for parts replace what the part had. Each returns the object
  // it was called on, so a chain on a temporary has to be copied within the same statement, as
  // `add` does.
  Anim& Event(float t, const std::string& n) { events.emplace_back(t, n); return *this; }
  Anim& Show(const std::string& part, std::vector<std::pair<float, bool>> k) { visible[part] = std::move(k); return *this; }
  Anim& ShowAlways(const std::string& part) { visible[part] = {{0.0f, true}}; return *this; }
  Anim& Tint(const std::string& part, std::vector<std::pair<float, std::string>> k) { tint[part] = std::move(k); return *this; }
};

// Emit gives these the smooth curve, so the pose eases between keys; the keys must be listed in
// rising time, for nothing here sorts them.
Anim Keyed(const std::string& name, float dur, std::vector<std::pair<float, Pose>> keys) {
  Anim a;
  a.name = name;
  a.duration = dur;
  a.keys = std::move(keys);
  return a;
}

// Makes n + 1 keys, the last one computed at phase 0 instead of 1, so that the end repeats the
// start exactly and the loop closes without a rounding step. A value that grows over the cycle,
// such as a wheel's turn, therefore falls back to its start in the last key and has to be
// corrected after Emit.
Anim Sampled(const std::string& name, float dur, int n, const std::function<Pose(float phase)>& f) {
  Anim a;
  a.name = name;
  a.duration = dur;
  a.sampled = true;
  for (int i = 0; i <= n; ++i) {
    float ph = float(i) / float(n);
    a.keys.emplace_back(R3(dur * ph), f(i == n ? 0.0f : ph));
  }
  return a;
}

// How far below rest the hip sits when the legs take these offsets (the lower foot on the ground).
using GroundFn = std::function<float(const Pose&)>;

// Turns poses, which hold many bones at one moment, into tracks, which hold one bone over time.
// The names used by the poses are collected first, then each bone gets a key at each pose's time.
// The hip, root, scale and part tracks follow, and the result replaces an animation of the same
// name in the rig.
void Emit(Rig& rig, const Anim& a, const GroundFn& ground, const std::string& hipBone = "hip") {
  json j = {{"duration", R3(a.duration)}, {"curve", a.sampled ? "linear" : "smooth"}};
  std::set<std::string> names;
  for (auto& [t, p] : a.keys)
    for (auto& [k, v] : p) names.insert(k);
  json bones = json::object();
  bool hip = false, root = false;
  for (const std::string& n : names) {
    // A dot marks a special; with "air" they are kept out of the bone tracks and only noted here,
    // because the hip and root tracks are assembled from several values further down.
    if (n.find('.') != std::string::npos || n == "air") {
      if (n.rfind("hip.", 0) == 0) hip = true;
      if (n.rfind("root.", 0) == 0) root = true;
      continue;
    }
    if (!rig.Has(n)) continue;  // motions shared by rigs with and without this bone
    json keys = json::array();
    for (auto& [t, p] : a.keys) {
      auto it = p.find(n);
      // A bone the pose leaves out counts as 0, its rest angle, and not as the angle of the key
      // before. A pose that wants a limb to stay bent has to name it again.
      keys.push_back({R3(t), R3(it == p.end() ? 0.0f : it->second)});
    }
    bones[n]["rotate"] = keys;
  }
  auto get = [](const Pose& p, const char* k) {
    auto it = p.find(k);
    return it == p.end() ? 0.0f : it->second;
  };
  // The hip's height is the pose's own hip.y plus the drop that keeps the lower foot on the
  // ground, unless the pose sets air. hip.x and hip.y are scaled here; `ground` returns a value
  // that is scaled already. Without a ground function and without a hip special, `hipBone` is not
  // used, so the rig need not have it.
  if (ground || hip) {
    json keys = json::array();
    bool any = false;
    for (auto& [t, p] : a.keys) {
      float y = get(p, "hip.y") * rig.s;
      if (ground && get(p, "air") == 0) y += ground(p);
      float x = get(p, "hip.x") * rig.s;
      any = any || std::fabs(y) > 1e-4f || std::fabs(x) > 1e-4f;
      keys.push_back({R3(t), R3(x), R3(y)});
    }
    // A track that would hold the hip within 1e-4 of its rest place at each key is left out.
    if (any) bones[hipBone]["translate"] = keys;
  }
  // The root lies at the figure's origin, so root.r turns the entire figure about its feet, and
  // root.x and root.y move it. This is how the falls lay a figure down.
  if (root) {
    json tk = json::array(), rk = json::array();
    for (auto& [t, p] : a.keys) {
      tk.push_back({R3(t), R3(get(p, "root.x") * rig.s), R3(get(p, "root.y") * rig.s)});
      rk.push_back({R3(t), R3(get(p, "root.r"))});
    }
    bones["root"]["translate"] = tk;
    bones["root"]["rotate"] = rk;
  }
  // Unlike the rotations above, scale tracks are written without asking whether the rig has the
  // bone.
  for (auto& [bone, keys] : a.scale) {
    json k = json::array();
    for (auto& [t, x, y] : keys) k.push_back({R3(t), R3(x), R3(y)});
    bones[bone]["scale"] = k;
  }
  j["bones"] = bones;
  json parts = json::object();
  for (auto& [part, keys] : a.visible) {
    json k = json::array();
    for (auto& [t, v] : keys) k.push_back({R3(t), v});
    parts[part]["visible"] = k;
  }
  for (auto& [part, keys] : a.tint) {
    json k = json::array();
    for (auto& [t, c] : keys) k.push_back({R3(t), c});
    parts[part]["color"] = k;
  }
  if (!parts.empty()) j["parts"] = parts;
  if (!a.events.empty()) {
    json ev = json::array();
    for (auto& [t, n] : a.events) ev.push_back({{"time", R3(t)}, {"name", n}});
    j["events"] = ev;
  }
  rig.anims[a.name] = j;
}

// The phase counts whole cycles: a shift of 0.5 is half a cycle, and S(2 * ph) beats twice per
// loop. The factor on the phase has to be a whole number, or the last sample, taken at phase 0,
// would jump.
float S(float ph, float shift = 0) { return std::sin(2 * kPi * (ph + shift)); }
float C(float ph, float shift = 0) { return std::cos(2 * kPi * (ph + shift)); }

// `b` wins: its values replace those in `a` and are not added to them. Run_Carry, for example,
// keeps the legs of the run while its torso of -4 takes the place of the run's -12.
Pose Merge(Pose a, const Pose& b) {
  for (auto& [k, v] : b) a[k] = v;
  return a;
}

// ---------------------------------------------------------------- humanoids

struct Body {
  float s = 1;            // overall size: 1 is an ordinary man, about 1.85 units tall
  // Lengths are before the scale. Thigh, shin and foot add up to a hip height of 0.89, which the
  // rig builder, the riding poses and the robe's hem rely on, so a kind that changes one of them
  // moves those as well.
  float thigh = 0.42f, shin = 0.40f, foot = 0.07f;
  float torso = 0.56f, torsoW = 0.34f, neck = 0.06f, head = 0.19f;
  float upper = 0.31f, lower = 0.29f;
  float limbW = 0.105f, legW = 0.125f, handR = 0.065f;
  float hunch = 0;        // rest forward lean of the torso, degrees
  float belly = 0;        // extra torso width at the waist
  float hipY() const { return thigh + shin + foot; }
};

enum class Attack { Smash, Slash, Throw, ThrowBomb, Punch, Thrust };

// The description of one kind, read by WriteHumanoid. `kind` and `body` must stay the first two
// members, since the kinds are made with braces such as {"ElfKing", slim}, which fill members in
// order; a kind given by name alone has the default body.
struct Humanoid {
  std::string kind;
  Body body;
  std::map<std::string, std::string> palette;
  std::vector<std::string> show;  // accessories visible in the rest pose
  std::map<std::string, json> skins;
  Attack attack = Attack::Smash;
  std::vector<std::string> names;  // animation names to write (table + stage names)
  std::map<std::string, std::string> aliases;  // extra name -> library motion
  bool rocky = false;                          // limbs and chest of stacked stones (golems)
};

// Default palette slots every humanoid uses; kinds override some.
std::map<std::string, std::string> BasePalette() {
  // Parts name these slots, not colours. The arms, legs and skirt half of the far side use the
  // same slot with Dark in its name, so sleeve, skin, pants, shoe and dress need their darker
  // partner, and a kind or skin that recolours one should look at both.
  return {{"outline", "#2a2320"}, {"skin", "#f1c7a1"}, {"skinDark", "#d9a985"}, {"shirt", "#4a78c8"},
          {"shirtDark", "#3a5f9f"}, {"sleeve", "#4a78c8"}, {"sleeveDark", "#3a5f9f"}, {"pants", "#4b4f5c"},
          {"pantsDark", "#3a3d48"}, {"shoe", "#3b2a20"}, {"shoeDark", "#2c1f17"}, {"hair", "#5a3a22"},
          {"eye", "#ffffff"}, {"pupil", "#1d1d1d"}, {"mouth", "#9c3b32"}, {"belt", "#3b2a20"},
          {"dress", "#d86aa0"}, {"dressDark", "#b95587"}, {"cape", "#b52f2f"}, {"capeDark", "#8e2222"},
          {"gold", "#f2c230"}, {"metal", "#b9c2cc"}, {"metalDark", "#7d8791"}, {"wood", "#8a5a33"},
          {"bronze", "#c68a3c"}, {"crest", "#c4302b"}, {"cloth", "#e8e2d0"}, {"gem", "#3fb0e0"},
          {"glove", "#d93030"}, {"beard", "#5a3a22"}, {"fire", "#ffb020"}, {"glass", "#9fd8ef"},
          {"dark", "#222222"}, {"meat", "#a8442f"}, {"bone", "#f3ead8"}, {"can", "#2e9f4c"}, {"mug", "#e3b04b"},
          {"laser", "#ff3050"}, {"shade", "#111111"}, {"horn", "#efe6cf"}, {"leaf", "#3e9b4f"}, {"paper", "#f7f4ec"},
          {"smoke", "#e6e6e6"}};
}

// Stands the figure up with straight legs and hanging arms. Parents come first, since AddBone
// looks them up. Arms and legs of the far side (l) lie 0.02 behind the middle and those of the
// near side (r) 0.02 before it, so a sliver of the far limb shows at rest.
void BuildHumanoidRig(Rig& r, const Body& b) {
  float hy = b.hipY();
  r.AddBone("root", "", 0, 0, 0);
  r.AddBone("hip", "root", 0, hy, 0);
  // A hunch tips the torso towards +x: 22 degrees give a torso at 68 instead of 90, and neck and
  // shoulders follow along that line. The head is then placed at 90 whatever the lean, so the face
  // stays upright, and the arms still hang straight down.
  float tr = 90 - b.hunch;
  r.AddBone("torso", "hip", 0, hy, tr, b.torso);
  float tx = std::cos(Rad(tr)) * b.torso, ty = hy + std::sin(Rad(tr)) * b.torso;
  r.AddBone("neck", "torso", tx, ty, tr, b.neck);
  float nx = tx + std::cos(Rad(tr)) * b.neck, ny = ty + std::sin(Rad(tr)) * b.neck;
  r.AddBone("head", "neck", nx, ny, 90, b.head * 2);
  float sx = tx - std::cos(Rad(tr)) * 0.05f, sy = ty - std::sin(Rad(tr)) * 0.05f;
  for (const char* side : {"l", "r"}) {
    std::string s = side;
    float off = s == "l" ? -0.02f : 0.02f;
    r.AddBone("upper_arm_" + s, "torso", sx + off, sy, -90, b.upper);
    r.AddBone("lower_arm_" + s, "upper_arm_" + s, sx + off, sy - b.upper, -90, b.lower);
    r.AddBone("hand_" + s, "lower_arm_" + s, sx + off, sy - b.upper - b.lower, -90, b.handR * 2);
    r.AddBone("thigh_" + s, "hip", off, hy, -90, b.thigh);
    r.AddBone("shin_" + s, "thigh_" + s, off, hy - b.thigh, -90, b.shin);
    // The foot's height is what remains of the hip height below thigh and shin, so the ankle meets
    // the shin's end.
    r.AddBone("foot_" + s, "shin_" + s, off, b.foot, 0, 0.2f);
  }
  // Props held in the front hand hang off this bone, which points along the closed fist.
  r.AddBone("grip_r", "hand_r", sx + 0.02f, sy - b.upper - b.lower - b.handR, -90);
}

// The far arm is added before the torso and the near one after the props, so the near fist covers
// the handles. `dark` picks the shaded slots; the glove has one colour and stays hidden until a
// kind shows it.
void ArmParts(Rig& r, const Body& b, const std::string& s, bool dark) {
  std::string d = dark ? "Dark" : "";
  r.Limb("upper_arm_" + s, "upper_arm_" + s, b.upper, b.limbW * 1.1f, "sleeve" + d);
  r.Limb("lower_arm_" + s, "lower_arm_" + s, b.lower, b.limbW, "skin" + d);
  r.Part("hand_" + s, "hand_" + s, "ellipse", 0, -b.handR * 0.6f, b.handR * 2, b.handR * 2.1f, 0, "skin" + d);
  r.Part("glove_" + s, "hand_" + s, "ellipse", 0.01f, -b.handR * 0.7f, b.handR * 3.4f, b.handR * 3.2f, 0, "glove", false);
}

void LegParts(Rig& r, const Body& b, const std::string& s, bool dark) {
  std::string d = dark ? "Dark" : "";
  r.Limb("thigh_" + s, "thigh_" + s, b.thigh, b.legW * 1.1f, "pants" + d);
  r.Limb("shin_" + s, "shin_" + s, b.shin, b.legW, "pants" + d);
  // Shifted 0.05 towards +x from the ankle, so the toes point the way the figure faces.
  r.Part("foot_" + s, "foot_" + s, "roundRect", 0.05f, -b.foot * 0.45f, 0.24f, b.foot * 1.3f, 0, "shoe" + d);
}

// Parts are drawn in the order they are added, so this order is the figure's depth: cape and long
// hair, far arm and leg, torso, near leg, clothes, head, props, near arm. Accessories are created
// hidden for each humanoid; a kind, a skin or a motion shows one by its name, so renaming one here
// means renaming it there too.
void HumanoidParts(Rig& r, const Body& b) {
  float hy = b.hipY();
  const auto& torso = r.B("torso");
  const auto& head = r.B("head");
  float hr = b.head;
  float tl = b.torso;
  float tcx = std::cos(Rad(torso.rot)) * tl * 0.5f, tcy = std::sin(Rad(torso.rot)) * tl * 0.5f;
  (void)hy;
  (void)head;
  // Behind everything: cape and long hair.
  r.Poly("cape", "torso", {{-0.06f, tl}, {0.02f, tl}, {-0.1f, -0.55f}, {-0.42f, -0.5f}}, "cape", false);
  r.Poly("hair_long", "head", {{0.02f, hr * 1.9f}, {-hr * 1.1f, hr * 1.6f}, {-hr * 1.25f, -hr * 1.4f}, {-hr * 0.2f, -hr * 1.2f}},
         "hair", false);
  ArmParts(r, b, "l", true);
  LegParts(r, b, "l", true);
  // Subtracting 90 turns an upright torso into an unturned shape whose height runs along the spine
  // and whose width crosses it. The belly widens it, and the extra 0.08 in height overlaps hip and
  // neck.
  r.Part("torso", "torso", "roundRect", tcx, tcy, b.torsoW + b.belly, tl + 0.08f, torso.rot - 90, "shirt");
  r.Part("armor", "torso", "roundRect", tcx + 0.01f, tcy + 0.04f, b.torsoW * 1.04f + b.belly, tl * 0.75f, torso.rot - 90, "bronze",
         false);
  r.Part("belt", "torso", "rect", tcx * 0.1f, 0.04f, b.torsoW * 1.02f + b.belly, 0.07f, 0, "belt");
  r.Part("neck", "neck", "rect", 0, b.neck * 0.5f, b.limbW * 0.9f, b.neck + 0.06f, 0, "skinDark", true, "");
  LegParts(r, b, "r", false);
  // Dress: a bodice to the hip and a skirt in two halves that hang from the thighs, so a seated
  // skirt lies along her lap instead of hanging to the floor. Each half has a straight front and
  // a back that flares: seated, the front edge is the top of the lap and the back edge drapes over
  // the knees.
  r.Poly("dress", "torso", {{-b.torsoW * 0.5f, tl * 0.45f}, {b.torsoW * 0.5f, tl * 0.45f}, {b.torsoW * 0.5f + 0.01f, -0.08f},
                            {-b.torsoW * 0.5f - 0.01f, -0.08f}},
         "dress", false);
  for (const char* side : {"l", "r"}) {
    // The points hang from the hip joint: with a thigh of 0.42 the hem is at -0.62, or 0.2 below
    // the knee, and with a torso width of 0.34 the front edge is at 0.18.
    const float front = b.torsoW * 0.5f + 0.01f, hem = -b.thigh - 0.2f;
    r.Poly(std::string("dress_skirt_") + side, std::string("thigh_") + side,
           {{-front, 0.04f}, {front, 0.04f}, {front + 0.02f, hem}, {-0.33f, hem}}, side[0] == 'l' ? "dressDark" : "dress", false);
  }
  // The robe belongs to the torso, whose origin is at hip height, so its hem ends 0.12 above the
  // ground in the rest pose. It does not follow the legs: a stride moves beneath it.
  r.Poly("robe", "torso", {{-b.torsoW * 0.55f, tl * 0.9f}, {b.torsoW * 0.55f, tl * 0.9f}, {0.3f, -b.hipY() + 0.12f},
                           {-0.34f, -b.hipY() + 0.12f}},
         "dress", false);
  r.Poly("skirt_armor", "hip", {{-0.2f, 0.06f}, {0.2f, 0.06f}, {0.22f, -0.2f}, {-0.22f, -0.2f}}, "crest", false);
  r.Poly("loincloth", "hip", {{-0.18f, 0.06f}, {0.18f, 0.06f}, {0.12f, -0.22f}, {-0.1f, -0.2f}}, "cloth", false);
  // Head and face (the face looks along +x).
  r.Part("head", "head", "ellipse", 0, hr, hr * 2, hr * 2.1f, 0, "skin");
  r.Part("ear", "head", "ellipse", -hr * 0.15f, hr * 0.95f, hr * 0.38f, hr * 0.55f, 0, "skinDark");
  r.Poly("ear_elf", "head", {{-hr * 0.3f, hr * 1.15f}, {-hr * 1.05f, hr * 1.75f}, {-hr * 0.05f, hr * 0.8f}}, "skin", false);
  // Features of the face are placed and sized in head radii, with 0 at the base of the head and
  // about 2 at its crown, so a kind that changes only its head size keeps its face and headgear in
  // proportion.
  r.Part("eye", "head", "ellipse", hr * 0.48f, hr * 1.18f, hr * 0.42f, hr * 0.5f, 0, "eye");
  r.Part("pupil", "head", "ellipse", hr * 0.58f, hr * 1.16f, hr * 0.18f, hr * 0.26f, 0, "pupil", true, "");
  r.Part("brow", "head", "rect", hr * 0.45f, hr * 1.5f, hr * 0.5f, hr * 0.1f, -6, "hair", true, "");
  r.Part("nose", "head", "ellipse", hr * 0.98f, hr * 0.95f, hr * 0.32f, hr * 0.3f, 0, "skin");
  r.Part("mouth", "head", "roundRect", hr * 0.62f, hr * 0.55f, hr * 0.38f, hr * 0.12f, 0, "mouth", true, "");
  // Puffs of smoke breathed out, rising from the mouth (shown one after another by "Smoke").
  for (int i = 0; i < 3; ++i)
    r.Part("smoke" + std::to_string(i), "head", "ellipse", hr * (1.5f + 0.35f * float(i)), hr * (0.8f + 1.1f * float(i)),
           0.12f + 0.07f * float(i), 0.09f + 0.05f * float(i), 0, "smoke", false, "");
  r.Part("shades", "head", "roundRect", hr * 0.55f, hr * 1.18f, hr * 0.75f, hr * 0.32f, 0, "shade", false);
  r.Poly("beard", "head", {{hr * 0.95f, hr * 0.75f}, {hr * 0.75f, -hr * 0.45f}, {hr * 0.1f, -hr * 0.2f}, {-hr * 0.3f, hr * 0.7f},
                           {hr * 0.3f, hr * 0.45f}},
         "beard", false);
  r.Poly("hair", "head", {{-hr * 1.05f, hr * 0.7f}, {-hr * 1.0f, hr * 1.6f}, {-hr * 0.2f, hr * 2.18f}, {hr * 0.7f, hr * 1.95f},
                          {hr * 1.02f, hr * 1.5f}, {hr * 0.3f, hr * 1.65f}, {-hr * 0.45f, hr * 1.2f}},
         "hair");
  // Headgear.
  r.Poly("crown", "head", {{-hr * 0.7f, hr * 1.75f}, {hr * 0.75f, hr * 1.75f}, {hr * 0.85f, hr * 2.45f}, {hr * 0.45f, hr * 2.1f},
                           {hr * 0.05f, hr * 2.55f}, {-hr * 0.35f, hr * 2.1f}, {-hr * 0.8f, hr * 2.45f}},
         "gold", false);
  r.Poly("tiara", "head", {{-hr * 0.5f, hr * 1.9f}, {hr * 0.6f, hr * 1.9f}, {hr * 0.3f, hr * 2.15f}, {hr * 0.05f, hr * 2.4f},
                           {-hr * 0.2f, hr * 2.15f}},
         "gold", false);
  r.Part("helmet", "head", "ellipse", -hr * 0.05f, hr * 1.35f, hr * 2.25f, hr * 1.75f, 0, "bronze", false);
  r.Poly("helmet_guard", "head", {{hr * 0.2f, hr * 1.0f}, {hr * 0.75f, hr * 1.0f}, {hr * 0.6f, hr * 0.35f}, {hr * 0.3f, hr * 0.4f}},
         "bronze", false);
  r.Poly("crest", "head", {{-hr * 1.3f, hr * 1.6f}, {-hr * 0.9f, hr * 2.55f}, {hr * 0.2f, hr * 2.75f}, {hr * 0.9f, hr * 2.35f},
                           {hr * 0.1f, hr * 2.2f}},
         "crest", false);
  r.Poly("turban", "head", {{-hr * 1.05f, hr * 1.35f}, {hr * 0.95f, hr * 1.35f}, {hr * 0.8f, hr * 2.2f}, {hr * 0.1f, hr * 2.55f},
                            {-hr * 0.85f, hr * 2.2f}},
         "cloth", false);
  r.Part("turban_gem", "head", "ellipse", hr * 0.75f, hr * 1.72f, hr * 0.28f, hr * 0.34f, 0, "gem", false);
  r.Poly("hood", "head", {{-hr * 1.2f, hr * 0.2f}, {-hr * 1.15f, hr * 1.7f}, {-hr * 0.2f, hr * 2.3f}, {hr * 0.9f, hr * 1.85f},
                          {hr * 0.45f, hr * 1.55f}, {-hr * 0.4f, hr * 1.4f}, {-hr * 0.55f, hr * 0.2f}},
         "leaf", false);
  r.Part("headband", "head", "rect", 0, hr * 1.52f, hr * 2.05f, hr * 0.26f, 0, "crest", false);
  r.Poly("horn", "head", {{-hr * 0.3f, hr * 1.8f}, {hr * 0.1f, hr * 1.9f}, {-hr * 0.2f, hr * 2.9f}}, "horn", false);
  r.Poly("hat_tall", "head", {{-hr * 0.85f, hr * 1.6f}, {hr * 0.85f, hr * 1.6f}, {hr * 0.5f, hr * 3.0f}, {-hr * 0.5f, hr * 3.0f}},
         "cape", false);
  // Props in the front hand; the grip bone points down the fist, so "up" in the rest pose is
  // along the forearm back toward the elbow, and forward (+x) is the way the blade points.
  r.Part("sword_blade", "grip_r", "rect", 0.38f, 0, 0.72f, 0.07f, 0, "metal", false);
  r.Part("sword_guard", "grip_r", "rect", 0.02f, 0, 0.05f, 0.2f, 0, "gold", false);
  r.Poly("scimitar", "grip_r", {{0.02f, -0.04f}, {0.5f, -0.06f}, {0.75f, 0.12f}, {0.5f, 0.05f}, {0.02f, 0.04f}}, "metal", false);
  r.Part("spear", "grip_r", "rect", 0.25f, 0, 1.7f, 0.045f, 0, "wood", false);
  r.Poly("spear_head", "grip_r", {{1.08f, -0.06f}, {1.3f, 0}, {1.08f, 0.06f}}, "metal", false);
  // Aimed props: drawn as they look with the arm held out forward.
  r.PropPoly("bow", "grip_r", {{0.02f, 0.6f}, {0.2f, 0.35f}, {0.24f, 0}, {0.2f, -0.35f}, {0.02f, -0.6f}, {0.12f, -0.35f},
                               {0.15f, 0}, {0.12f, 0.35f}},
             "wood", 0);
  r.Prop("bow_string", "grip_r", "rect", 0.03f, 0, 0.012f, 1.18f, 0, "cloth", 0, "");
  r.PropPoly("gun", "grip_r", {{-0.04f, -0.02f}, {0.34f, -0.02f}, {0.34f, 0.06f}, {0.05f, 0.06f}, {0.03f, -0.14f}, {-0.05f, -0.14f}},
             "dark", 0);
  r.PropPoly("muzzle", "grip_r", {{0.36f, 0.02f}, {0.5f, 0.12f}, {0.46f, 0.02f}, {0.56f, -0.06f}, {0.42f, -0.02f}}, "fire", 0, "");
  // Centred 2.4 ahead and 4.1 long, the beam runs from 0.35 to 4.45, so it starts at the gun's
  // muzzle at 0.34.
  r.Prop("laser", "grip_r", "rect", 2.4f, 0.02f, 4.1f, 0.05f, 0, "laser", 0, "");
  // Props brought to the mouth: drawn as they look with the forearm raised.
  r.Prop("mug", "grip_r", "roundRect", 0.02f, 0.08f, 0.16f, 0.2f, 0, "mug", 90);
  r.Prop("can", "grip_r", "roundRect", 0.02f, 0.06f, 0.1f, 0.17f, 0, "can", 90);
  r.Prop("meat", "grip_r", "ellipse", 0.06f, 0.1f, 0.26f, 0.16f, 60, "meat", 90);
  r.Prop("mirror", "grip_r", "ellipse", 0.06f, 0.16f, 0.2f, 0.26f, 0, "glass", 90);
  // A cigarette big enough to read at the figure's size, with a glowing tip.
  r.Prop("cigarette", "grip_r", "rect", 0.13f, 0.02f, 0.22f, 0.045f, 0, "paper", 90);
  r.Prop("cigarette_tip", "grip_r", "ellipse", 0.25f, 0.02f, 0.05f, 0.05f, 0, "fire", 90, "");
  r.Part("bomb", "grip_r", "ellipse", 0.08f, 0.02f, 0.22f, 0.22f, 0, "dark", false);
  r.Part("bomb_fuse", "grip_r", "rect", 0.11f, 0.16f, 0.025f, 0.09f, 20, "fire", false, "");
  r.Part("quiver", "torso", "roundRect", -0.2f, tl * 0.55f, 0.12f, 0.5f, 15, "wood", false);
  ArmParts(r, b, "r", false);
  // The shield hangs from the far forearm but is added after the near arm, so it is drawn over the
  // figure while still moving with the far arm.
  r.Part("shield", "lower_arm_l", "roundRect", 0.2f, -b.lower * 0.55f, 0.46f, 0.9f, 0, "metal", false);
  r.Part("shield_band", "lower_arm_l", "rect", 0.2f, -b.lower * 0.55f, 0.46f, 0.1f, 0, "crest", false, "");
  r.Part("shield_boss", "lower_arm_l", "ellipse", 0.2f, -b.lower * 0.55f, 0.16f, 0.16f, 0, "gold", false);
  (void)tcx;
}

// Stones over a golem's limbs, chest and brow: each limb reads as a boulder, drawn over the limb
// it belongs to (so the far limbs stay behind the body) in the limb's own colour slot.
void RockParts(Rig& r, const Body& b) {
  struct Limb {
    const char* bone;
    float len, width;
    const char* fill;
  };
  for (const char* side : {"l", "r"}) {
    const std::string s = side, d = s == "l" ? "Dark" : "";
    // The stones are 1.35 to 1.5 times as wide as the measure the limbs are drawn from, so little
    // of the limb shows round them; they run on to 1.05 of its length, a little past the lower
    // joint.
    for (Limb l : {Limb{"upper_arm_", b.upper, b.limbW * 1.5f, "sleeve"}, Limb{"lower_arm_", b.lower, b.limbW * 1.35f, "skin"},
                   Limb{"thigh_", b.thigh, b.legW * 1.45f, "pants"}, Limb{"shin_", b.shin, b.legW * 1.35f, "pants"}}) {
      const std::string bone = l.bone + s;
      // Limbs hang straight down in the rest pose: the stone's points are offsets below the joint.
      const float h = l.len, w = l.width * 0.5f;
      r.Poly("rock_" + bone, bone, {{-w * 0.8f, -h * 0.02f}, {w * 0.7f, -h * 0.06f}, {w, -h * 0.45f}, {w * 0.75f, -h * 0.95f},
                                    {-w * 0.2f, -h * 1.05f}, {-w * 0.95f, -h * 0.7f}, {-w * 1.05f, -h * 0.3f}},
             l.fill + d);
      // Works because a limb part has the same name as its bone. Left at the end of the list, the
      // far stones would be drawn over the body.
      r.DrawAfter(bone);
    }
  }
  const float tl = b.torso, tw = (b.torsoW + b.belly) * 0.5f;
  r.Poly("rock_chest", "torso", {{-tw * 0.9f, tl * 0.98f}, {tw * 0.6f, tl * 1.02f}, {tw * 1.05f, tl * 0.7f}, {tw * 0.95f, tl * 0.3f},
                                 {tw * 0.3f, tl * 0.05f}, {-tw * 0.7f, tl * 0.12f}, {-tw * 1.05f, tl * 0.5f}},
         "shirt");
  r.DrawAfter("torso");
  r.Poly("rock_belly", "torso", {{-tw * 0.5f, tl * 0.42f}, {tw * 0.55f, tl * 0.5f}, {tw * 0.7f, tl * 0.22f}, {tw * 0.1f, tl * 0.08f},
                                 {-tw * 0.6f, tl * 0.18f}},
         "shirtDark");
  // The belly stone goes after the chest stone; placed after the torso it would come before the
  // chest in the list and be covered by it.
  r.DrawAfter("rock_chest");
  const float hr = b.head;
  r.Poly("rock_brow", "head", {{-hr * 0.6f, hr * 1.5f}, {hr * 1.1f, hr * 1.42f}, {hr * 1.0f, hr * 1.7f}, {-hr * 0.4f, hr * 1.95f}},
         "skinDark");
  // Directly after the eye and so before the pupil, which is still drawn over the stone.
  r.DrawAfter("eye");
}

// Hip height change when the legs take these offsets: the lower foot stays on the ground.
GroundFn HumanGround(const Body& b, float s) {
  // Each leg's reach is the height of thigh and shin below the hip, and the longer reach bears the
  // weight; the foot's angle is not considered. For the crouch of the jumps, thigh 45 and shin -90
  // give 0.42 x 0.707 + 0.40 x 0.707 = 0.58, against 0.55 for the other leg; standing is 0.82, so
  // the hip drops by 0.24 times the scale. The body is copied into the function, which may then
  // outlive its argument.
  return [b, s](const Pose& p) {
    auto get = [&](const std::string& k) {
      auto it = p.find(k);
      return it == p.end() ? 0.0f : it->second;
    };
    float best = 0;
    for (const char* side : {"l", "r"}) {
      float t = Rad(get(std::string("thigh_") + side));
      float sh = Rad(get(std::string("shin_") + side));
      float h = b.thigh * std::cos(t) + b.shin * std::cos(t + sh);
      best = std::max(best, h);
    }
    return (best - (b.thigh + b.shin)) * s;
  };
}

// ---- the humanoid motion library

Pose Legs(float ph, float amp, float knee, float dir = 1, float base = 0) {
  // The legs swing half a cycle apart, and the cosine, positive while a thigh moves forward, folds
  // that knee. With the walk's 26 and 38, phase 0 has both thighs at 0, the right shin at -43 and
  // the left at -5; by phase 0.25 the right thigh is at 26 with its shin back at -5. `base` shifts
  // both thighs, for a leaning gait.
  float sr = S(ph) * dir, sl = -sr;
  float cr = C(ph) * dir, cl = -cr;
  Pose p;
  p["thigh_r"] = base + amp * sr;
  p["thigh_l"] = base + amp * sl;
  // The knee folds while the leg swings forward.
  p["shin_r"] = -5 - knee * std::max(0.0f, cr);
  p["shin_l"] = -5 - knee * std::max(0.0f, cl);
  // The foot takes back 0.4 of the leg's total turn, so the sole stays nearer to level: a leg
  // turned by -43 gives +17.2 at the ankle.
  p["foot_r"] = -0.4f * (p["thigh_r"] + p["shin_r"]);
  p["foot_l"] = -0.4f * (p["thigh_l"] + p["shin_l"]);
  return p;
}

// Each arm swings against the leg of its own side. The elbow bends by half as much again while
// that arm is forward: 75 degrees in a run become 112.5 at the front of the swing.
Pose Arms(float ph, float amp, float elbow, float dir = 1) {
  Pose p;
  p["upper_arm_r"] = -amp * S(ph) * dir;
  p["upper_arm_l"] = amp * S(ph) * dir;
  p["lower_arm_r"] = elbow + elbow * 0.5f * std::max(0.0f, -S(ph) * dir);
  p["lower_arm_l"] = elbow + elbow * 0.5f * std::max(0.0f, S(ph) * dir);
  return p;
}

// Seated on a chair of shin height: thighs level, shins down.
Pose Sit(const Body& b) {
  // Each shin offset cancels its thigh's, so the thigh is about level and the shin vertical. air
  // switches off the ground rule, and the hip is lowered by a thigh's length instead, to 0.89 -
  // 0.42 = 0.47 for an ordinary body, which keeps the feet at the floor.
  return {{"thigh_r", 90}, {"thigh_l", 85}, {"shin_r", -90}, {"shin_l", -85}, {"foot_r", 0}, {"foot_l", 0},
          {"air", 1}, {"hip.y", -b.thigh}};
}
// The hip comes down by a thigh's length, as when seated. The right shin stays upright, while the
// left thigh points down and its shin, at -5 - 85 = -90, lies back along the ground.
Pose Kneel(const Body& b) {
  return {{"thigh_r", 90}, {"shin_r", -90}, {"thigh_l", -5}, {"shin_l", -85}, {"foot_l", 60}, {"air", 1},
          {"hip.y", -b.thigh}, {"head", -12}};
}
// On the back, rotated about the feet; lifted by half the body's thickness.
Pose Lying(const Body& b) {
  // A quarter turn counter-clockwise lays a figure that faces right on its back with the head
  // towards -x. Without the lift, half of the torso would lie below the ground: 0.34 / 2 = 0.17
  // for an ordinary body. As the belly adds to the lift, a king with a belly gets other fall data
  // and cannot share an ordinary man's animation set.
  return {{"root.r", 90}, {"root.y", b.torsoW * 0.5f + b.belly * 0.5f}, {"upper_arm_r", 25}, {"upper_arm_l", 12},
          {"lower_arm_r", 20}, {"thigh_r", 12}, {"shin_r", -15}, {"head", 8}, {"air", 1}};
}
// The slash and several of the attacks begin and end in this pose, so a repeated blow has no jump.
Pose Guard() { return {{"upper_arm_r", 45}, {"lower_arm_r", 55}, {"upper_arm_l", 30}, {"lower_arm_l", 70}}; }
Pose CommandArm(float ph) {
  return {{"upper_arm_r", 95 + 8 * S(ph, 0.1f)}, {"lower_arm_r", 5}, {"hand_r", 10}, {"upper_arm_l", -25}, {"lower_arm_l", 115}};
}

// Builds the library anew for each kind, because the seated, kneeling, riding and lying poses
// depend on the body and the attack on the kind's way of fighting. The name given to each motion
// is the key by which WriteHumanoid finds it.
std::vector<Anim> HumanMotions(const Humanoid& h) {
  const Body& b = h.body;
  std::vector<Anim> out;
  auto add = [&](Anim a) { out.push_back(std::move(a)); };
  // hip.y runs from 0 down to -0.016 and not above the rest height; the head turns against the
  // torso by the same angle, so the gaze stays level.
  auto idle = [&](float ph) {
    return Pose{{"torso", 1.5f * S(ph)}, {"head", -1.5f * S(ph)}, {"upper_arm_r", 3 + 2 * S(ph)}, {"upper_arm_l", -3 - 2 * S(ph)},
                {"lower_arm_r", 8}, {"lower_arm_l", 8}, {"hip.y", -0.008f * (1 + S(ph))}};
  };
  add(Sampled("Idle", 2.0f, 8, idle));
  add(Sampled("Idle2", 2.0f, 8, [&](float ph) {  // holding a load overhead
    return Merge(idle(ph), {{"upper_arm_r", 165 + 3 * S(ph)}, {"upper_arm_l", 160 + 3 * S(ph)}, {"lower_arm_r", 20}, {"lower_arm_l", 25}});
  }));
  // No height is given: the rise and fall comes from the ground rule. With the legs passing, one
  // is almost straight and the hip is 0.002 low; at full stride the longer leg reaches 0.751 of
  // 0.82, so the hip sinks by 0.069. The torso term uses 2 * ph to nod once per step.
  add(Sampled("Walk", 0.8f, 12, [&](float ph) {
    return Merge(Merge(Legs(ph, 26, 38), Arms(ph, 22, 12)), {{"torso", -3 + 1.5f * S(2 * ph)}, {"head", 2}});
  }));
  add(Sampled("Walk_Back", 0.9f, 12, [&](float ph) {
    return Merge(Merge(Legs(ph, 20, 30, -1), Arms(ph, 14, 10, -1)), {{"torso", 5}, {"head", 4}});
  }));
  add(Sampled("Walk_Hurt", 1.0f, 12, [&](float ph) {
    Pose p = Legs(ph, 18, 30);
    // The left leg's keys from Legs are replaced by a short swing with an almost stiff knee, while
    // the right leg keeps the normal step; the difference is the limp.
    p["thigh_l"] = -10 * S(ph);
    p["shin_l"] = -4;
    return Merge(p, {{"torso", -15 + 4 * S(ph)}, {"head", -8}, {"upper_arm_r", 40}, {"lower_arm_r", 105},
                     {"upper_arm_l", 10 * S(ph)}, {"lower_arm_l", 10}});
  }));
  add(Sampled("Walk_Push", 0.9f, 12, [&](float ph) {
    return Merge(Legs(ph, 24, 35, 1, -12), {{"torso", -24}, {"head", 18}, {"upper_arm_r", 72}, {"lower_arm_r", 18},
                                            {"upper_arm_l", 66}, {"lower_arm_l", 20}});
  }));
  add(Sampled("BalanceWalk", 1.2f, 12, [&](float ph) {
    return Merge(Legs(ph, 14, 22), {{"torso", 6 * S(ph)}, {"upper_arm_r", 95 + 10 * S(ph)}, {"upper_arm_l", -85 + 10 * S(ph)},
                                    {"lower_arm_r", 5}, {"lower_arm_l", -5}, {"head", -4 * S(ph)}});
  }));
  add(Sampled("Carry", 1.0f, 12, [&](float ph) {
    return Merge(Legs(ph, 18, 28), {{"upper_arm_r", 168}, {"upper_arm_l", 162}, {"lower_arm_r", 22}, {"lower_arm_l", 26},
                                    {"torso", 2 + 1.5f * S(2 * ph)}});
  }));
  // The other runs start from this one and replace arms, head or torso, so their steps match it in
  // time. Its hip.y comes on top of the ground rule: with no air set, the lift of up to 0.035 is
  // what takes the feet off the ground.
  auto run = [&](float ph) {
    Pose p = Merge(Legs(ph, 44, 85, 1, 8), Arms(ph, 52, 75));
    p["torso"] = -12;
    p["head"] = 8;
    p["hip.y"] = 0.035f * std::fabs(S(ph));
    return p;
  };
  add(Sampled("Run", 0.5f, 12, run));
  add(Sampled("Run_Scare", 0.5f, 12, [&](float ph) {
    return Merge(run(ph), {{"upper_arm_r", 150 + 25 * S(2 * ph)}, {"upper_arm_l", 140 - 25 * S(2 * ph)}, {"lower_arm_r", 20},
                           {"lower_arm_l", 20}, {"head", 18}, {"torso", -6}});
  }));
  add(Sampled("HandUp_Run", 0.5f, 12, [&](float ph) {
    return Merge(run(ph), {{"upper_arm_r", 170 + 8 * S(ph)}, {"upper_arm_l", 165 - 8 * S(ph)}, {"lower_arm_r", 10},
                           {"lower_arm_l", 12}, {"head", 12}});
  }));
  add(Sampled("Run_Carry", 0.5f, 12, [&](float ph) {
    return Merge(run(ph), {{"upper_arm_r", 160}, {"upper_arm_l", 155}, {"lower_arm_r", 25}, {"lower_arm_l", 25}, {"torso", -4}});
  }));
  add(Sampled("Run_With_Gun", 0.5f, 12, [&](float ph) {
    return Merge(run(ph), {{"upper_arm_r", 82 + 3 * S(2 * ph)}, {"lower_arm_r", 2}, {"hand_r", 0}});
  }).ShowAlways("gun"));
  add(Sampled("Scare", 0.6f, 12, [&](float ph) {
    // The tremble beats three times per loop, so 12 samples leave four to a beat: zero, peak,
    // zero, trough. With 6 samples each would fall on a zero and the tremble would vanish.
    float tr = 3 * S(3 * ph);
    return Pose{{"thigh_r", 38}, {"thigh_l", 30}, {"shin_r", -70}, {"shin_l", -62}, {"foot_r", 32}, {"foot_l", 32},
                {"torso", -16 + tr}, {"head", -8 - tr}, {"upper_arm_r", 115 + tr}, {"lower_arm_r", 75},
                {"upper_arm_l", 105 - tr}, {"lower_arm_l", 80}};
  }));
  add(Sampled("Win", 0.8f, 12, [&](float ph) {
    // The clipped sine makes a hop in the first half of the loop and a stand in the second. The
    // left leg stays straight, so the ground rule subtracts nothing and the hop is the full 0.12.
    float up = std::max(0.0f, S(ph));
    return Pose{{"upper_arm_r", 160 + 15 * S(2 * ph)}, {"upper_arm_l", 150 - 15 * S(2 * ph)}, {"lower_arm_r", 10},
                {"lower_arm_l", 10}, {"hip.y", 0.12f * up}, {"thigh_r", 12 * up}, {"shin_r", -25 * up}, {"head", 10}};
  }));
  add(Sampled("Command", 1.2f, 8, [&](float ph) { return Merge(CommandArm(ph), {{"torso", 3}, {"head", 4}}); }));
  add(Sampled("Hand_Up", 1.0f, 8, [&](float ph) {
    return Pose{{"upper_arm_r", 170 + 8 * S(2 * ph)}, {"lower_arm_r", 12 + 15 * S(2 * ph)}, {"hand_r", 10 * S(2 * ph)},
                {"head", 6}, {"torso", 2}};
  }));
  add(Sampled("Look After", 1.6f, 8, [&](float ph) {
    return Pose{{"upper_arm_r", 125}, {"lower_arm_r", 115}, {"hand_r", -20}, {"head", 6 * S(ph)}, {"torso", -10 + 3 * S(ph)},
                {"upper_arm_l", -10}, {"lower_arm_l", 20}};
  }));
  Anim smoke = Sampled("Smoke", 2.0f, 8, [&](float ph) {
    float up = std::max(0.0f, S(ph));
    return Pose{{"upper_arm_r", 20 + 50 * up}, {"lower_arm_r", 100 + 35 * up}, {"head", 10 * up}, {"torso", 2 * S(ph)}};
  });
  smoke.ShowAlways("cigarette").ShowAlways("cigarette_tip");
  // After the draw (the hand at the mouth at 0.5 s) three puffs rise and fade.
  for (int i = 0; i < 3; ++i) {
    // The puffs appear at 1.0, 1.2 and 1.4 s and last 0.6 s each, so the last one ends at 2.0 s,
    // exactly with the loop; a later or longer puff would be cut off. The colour key repeated at
    // `from` holds the puff at full strength until it is shown, so the fade starts then.
    const float from = 1.0f + 0.2f * float(i), to = from + 0.6f;
    const std::string puff = "smoke" + std::to_string(i);
    smoke.Show(puff, {{0, false}, {from, true}, {to, false}});
    smoke.Tint(puff, {{0, "#ffffffe0"}, {from, "#ffffffe0"}, {to, "#ffffff00"}});
  }
  add(smoke);
  add(Sampled("Idle_Hold_Mirror", 2.0f, 8, [&](float ph) {
    return Pose{{"upper_arm_r", 55}, {"lower_arm_r", 95}, {"hand_r", 10}, {"head", -6 + 4 * S(ph)}, {"torso", 1.5f * S(ph)}};
  }).ShowAlways("mirror"));
  add(Sampled("Idle_SitDown", 2.0f, 8, [&](float ph) {
    return Merge(Sit(b), {{"torso", 1.5f * S(ph)}, {"upper_arm_r", 30}, {"lower_arm_r", 40}, {"upper_arm_l", 25}, {"lower_arm_l", 45},
                         {"head", -2 * S(ph)}});
  }));
  // Stories loop this on a figure already in her seat: it holds the seated pose and only breathes,
  // so that no loop stands her up again.
  add(Sampled("Sit_Down", 2.4f, 8, [&](float ph) {
    return Merge(Sit(b), {{"torso", 1.2f * S(ph)}, {"head", -1.5f * S(ph)}, {"upper_arm_r", 28}, {"lower_arm_r", 42 + 2 * S(ph)},
                         {"upper_arm_l", 24}, {"lower_arm_l", 46 - 2 * S(ph)}});
  }));
  add(Sampled("Sit Down Command", 1.2f, 8, [&](float ph) { return Merge(Sit(b), CommandArm(ph)); }));
  add(Sampled("Typing", 0.5f, 8, [&](float ph) {
    return Merge(Sit(b), {{"torso", -6}, {"head", -8}, {"upper_arm_r", 60}, {"lower_arm_r", 45 + 10 * S(2 * ph)},
                         {"upper_arm_l", 55}, {"lower_arm_l", 50 - 10 * S(2 * ph)}});
  }));
  add(Sampled("Kneel", 1.4f, 8, [&](float ph) { return Merge(Kneel(b), {{"torso", -5 + 2 * S(ph)}, {"upper_arm_r", 15}, {"lower_arm_r", 30}}); }));
  // The last key equals the first pose of Kneel, with the torso at -5 and the right arm at 15 and
  // 30, so the loop can follow without a jump. The middle key's hip.y of -0.2 takes the place of
  // the kneeling pose's value, for a hip that is about halfway down.
  add(Keyed("Kneel_Start", 0.5f, {{0, {}}, {0.25f, Merge(Kneel(b), {{"hip.y", -0.2f}, {"torso", -15}})}, {0.5f, Merge(Kneel(b), {{"torso", -5}, {"upper_arm_r", 15}, {"lower_arm_r", 30}})}}));
  // Riders: the figure's origin is the seat, so the hip sits on it.
  auto rider = [&](float ph, Pose arms) {
    Pose p = Merge(Sit(b), arms);
    // Set after the merge, so the pose passed in cannot override it. The hip bone rests a full hip
    // height above the origin, and taking that away puts it on the seat, with a small bounce; the
    // `arms` pose may still replace the seated legs, as Ride_Bike does.
    p["hip.y"] = -b.hipY() - 0.015f * S(2 * ph);
    return p;
  };
  add(Sampled("Ride_Bike", 0.6f, 8, [&](float ph) {
    return rider(ph, {{"torso", -25}, {"head", 20}, {"upper_arm_r", 72}, {"lower_arm_r", 12}, {"upper_arm_l", 68}, {"lower_arm_l", 14},
                      {"thigh_r", 75}, {"shin_r", -95}, {"thigh_l", 70}, {"shin_l", -90}});
  }));
  // The shins reach a little forward, to the pedals, and the feet stay above the car's sill.
  add(Sampled("Ride_Car", 0.8f, 8, [&](float ph) {
    return rider(ph, {{"torso", -5}, {"upper_arm_r", 62}, {"lower_arm_r", 28}, {"upper_arm_l", 58}, {"lower_arm_l", 30},
                      {"shin_r", -80}, {"shin_l", -78}, {"foot_r", -10}, {"foot_l", -12}});
  }));
  auto horse = [&](float ph, Pose arms) {
    Pose p = rider(ph, arms);
    // The legs are assigned over whatever the arms pose brought, while the torso, 0 if the pose
    // has none, and the hip are added to. Both hip bounces use the same sine: -0.015 from `rider`
    // plus 0.02 leaves 0.005 of movement.
    p["thigh_r"] = 40;
    p["shin_r"] = -55;
    p["thigh_l"] = 35;
    p["shin_l"] = -50;
    p["torso"] = p["torso"] + 3 * S(2 * ph);
    p["hip.y"] += 0.02f * S(2 * ph);
    return p;
  };
  add(Sampled("Ride Horse", 0.5f, 8, [&](float ph) {
    return horse(ph, {{"upper_arm_r", 35}, {"lower_arm_r", 60}, {"upper_arm_l", 30}, {"lower_arm_l", 65}});
  }));
  add(Sampled("Ride Horse_To_Command", 1.0f, 8, [&](float ph) { return horse(ph, CommandArm(ph)); }));
  // The arm goes up slowly, for 0.18 s, and comes down in 0.09 s; Hit fires at 0.25 s, shortly
  // before the lowest key at 0.27. The sword is shown by the motion itself, so a kind that carries
  // none at rest has it in hand for the blow.
  add(Keyed("Slash", 0.5f, {{0, Guard()},
                            {0.18f, {{"upper_arm_r", 165}, {"lower_arm_r", 35}, {"torso", 8}, {"head", 4}, {"upper_arm_l", 20}}},
                            {0.27f, {{"upper_arm_r", 15}, {"lower_arm_r", 5}, {"torso", -16}, {"thigh_r", 25}, {"shin_r", -20}, {"upper_arm_l", -30}}},
                            {0.5f, Guard()}})
          .Event(0.25f, "Hit")
          .ShowAlways("sword_blade")
          .ShowAlways("sword_guard"));
  // Of the legs only the right one is posed. The left stays straight and so keeps the hip at its
  // height through the ground rule.
  add(Keyed("Kick", 0.6f, {{0, {}},
                           {0.15f, {{"thigh_r", -30}, {"shin_r", -70}, {"torso", 4}, {"upper_arm_r", 30}, {"upper_arm_l", -20}}},
                           {0.3f, {{"thigh_r", 95}, {"shin_r", 0}, {"foot_r", -20}, {"torso", 16}, {"upper_arm_r", 60}, {"upper_arm_l", -45}}},
                           {0.6f, {}}})
          .Event(0.3f, "Hit"));
  add(Keyed("Punch", 0.45f, {{0, {{"upper_arm_r", 50}, {"lower_arm_r", 100}, {"upper_arm_l", 60}, {"lower_arm_l", 100}}},
                             {0.12f, {{"upper_arm_r", 30}, {"lower_arm_r", 130}, {"torso", 6}, {"upper_arm_l", 60}, {"lower_arm_l", 100}}},
                             {0.2f, {{"upper_arm_r", 92}, {"lower_arm_r", 0}, {"torso", -12}, {"upper_arm_l", 50}, {"lower_arm_l", 110}}},
                             {0.45f, {{"upper_arm_r", 50}, {"lower_arm_r", 100}, {"upper_arm_l", 60}, {"lower_arm_l", 100}}}})
          .Event(0.2f, "Hit"));
  // Shared by the shot and the laser: Fire_Laser_Start ends in this pose and Fire_Laser_End begins
  // from it.
  Pose aim{{"upper_arm_r", 88}, {"lower_arm_r", 0}, {"hand_r", 2}, {"upper_arm_l", 10}, {"lower_arm_l", 20}};
  // Fire and the muzzle flash share the time 0.08 s, just before the recoil's peak at 0.1 s;
  // change them together.
  add(Keyed("Fire", 0.5f, {{0, aim}, {0.1f, Merge(aim, {{"upper_arm_r", 102}, {"lower_arm_r", 14}, {"torso", 5}})}, {0.5f, aim}})
          .Event(0.08f, "Fire")
          .ShowAlways("gun")
          .Show("muzzle", {{0, false}, {0.08f, true}, {0.16f, false}}));
  add(Keyed("Fire_Laser_Start", 0.4f, {{0, {}}, {0.4f, aim}}).ShowAlways("gun"));
  add(Sampled("Fire_Laser", 0.3f, 6, [&](float ph) { return Merge(aim, {{"upper_arm_r", 88 + 2 * S(2 * ph)}, {"torso", 3}}); })
          .Event(0.0f, "Fire")
          .ShowAlways("gun")
          .ShowAlways("laser"));
  add(Keyed("Fire_Laser_End", 0.4f, {{0, aim}, {0.4f, {}}}).ShowAlways("gun"));
  // The right arm holds the bow out while the left draws: the left elbow closes to 150 degrees by
  // 0.5 s, then opens to 60 by 0.6 s, and Shoot fires between the two.
  Pose draw0{{"upper_arm_r", 90}, {"lower_arm_r", 0}, {"hand_r", 0}, {"upper_arm_l", 82}, {"lower_arm_l", 5}};
  add(Keyed("Bow_Attack", 0.8f, {{0, draw0},
                                 {0.5f, Merge(draw0, {{"upper_arm_l", 78}, {"lower_arm_l", 150}, {"torso", 4}})},
                                 {0.6f, Merge(draw0, {{"upper_arm_l", 60}, {"lower_arm_l", 60}})},
                                 {0.8f, draw0}})
          .Event(0.55f, "Shoot")
          .ShowAlways("bow")
          .ShowAlways("bow_string"));
  // The last key of Fall and both keys of Dead, so one passes into the other without a move. Fall
  // turns slowly at first, 14 degrees in the first 0.25 s, then 48 in the next 0.2 s, as a
  // toppling body does.
  Pose lie = Lying(b);
  add(Keyed("Fall", 0.6f, {{0, {}},
                           {0.25f, {{"root.r", 14}, {"upper_arm_r", 120}, {"upper_arm_l", 110}, {"lower_arm_r", 30}, {"thigh_r", 30}, {"head", 20}, {"air", 1}}},
                           {0.45f, {{"root.r", 62}, {"root.y", 0.08f}, {"upper_arm_r", 150}, {"upper_arm_l", 120}, {"thigh_r", 30}, {"shin_r", -30}, {"head", 15}, {"air", 1}}},
                           {0.6f, lie}}));
  add(Keyed("Dead", 1.0f, {{0, lie}, {1.0f, lie}}));
  // Jump_Start ends in this pose and Jump_End begins from it. It sets no air, so the ground rule
  // lowers the hip over the bent knees; Jump_Up and Jump_Down do set it, or drawing up the legs
  // would pull the body down. None of the four contains the height of the jump, which has to come
  // from whoever moves the figure.
  Pose crouch{{"thigh_r", 50}, {"thigh_l", 45}, {"shin_r", -95}, {"shin_l", -90}, {"foot_r", 45}, {"foot_l", 45},
              {"torso", -18}, {"upper_arm_r", -35}, {"upper_arm_l", -40}, {"lower_arm_r", 20}};
  add(Keyed("Jump_Start", 0.3f, {{0, {}}, {0.3f, crouch}}));
  add(Sampled("Jump_Up", 0.4f, 6, [&](float ph) {
    return Pose{{"thigh_r", 65}, {"thigh_l", 50}, {"shin_r", -85}, {"shin_l", -75}, {"upper_arm_r", 150 + 6 * S(ph)},
                {"upper_arm_l", 135 + 6 * S(ph)}, {"lower_arm_r", 20}, {"torso", -6}, {"air", 1}};
  }));
  add(Sampled("Jump_Down", 0.4f, 6, [&](float ph) {
    return Pose{{"thigh_r", 28}, {"thigh_l", 12}, {"shin_r", -30}, {"shin_l", -22}, {"upper_arm_r", 100 + 8 * S(ph)},
                {"upper_arm_l", 80 - 8 * S(ph)}, {"torso", -4}, {"air", 1}};
  }));
  add(Keyed("Jump_End", 0.3f, {{0, crouch}, {0.3f, {}}}));
  // Low, and its event, within 0.3 s: a stage that sets something down walks on 0.3 s after the bend.
  add(Keyed("Bend_Down", 0.8f, {{0, {}},
                                {0.25f, {{"torso", -75}, {"head", 35}, {"upper_arm_r", 55}, {"lower_arm_r", 10}, {"upper_arm_l", 40},
                                        {"thigh_r", 18}, {"thigh_l", 10}, {"shin_r", -20}, {"hip.x", -0.1f}}},
                                {0.8f, {}}})
          .Event(0.25f, "Bend"));
  Pose low{{"torso", -70}, {"head", 30}, {"upper_arm_r", 50}, {"upper_arm_l", 45}, {"thigh_r", 30}, {"thigh_l", 25},
           {"shin_r", -45}, {"shin_l", -40}, {"hip.x", -0.08f}};
  // The overhead pose of the lift. From here the arms swing back to 200 degrees, past the vertical
  // at 180, before they come down to 80. Hold, Rotation and Throw fire exactly at the keys for
  // low, overhead and release, so a change to a key's time needs the same change to its event.
  Pose over{{"upper_arm_r", 165}, {"upper_arm_l", 160}, {"lower_arm_r", 20}, {"lower_arm_l", 20}, {"torso", 6}};
  add(Keyed("Pick_Up", 1.2f, {{0, {}},
                              {0.35f, low},
                              {0.6f, over},
                              {0.82f, Merge(over, {{"upper_arm_r", 200}, {"upper_arm_l", 195}, {"torso", 16}, {"head", 8}})},
                              {0.95f, {{"upper_arm_r", 80}, {"upper_arm_l", 75}, {"torso", -16}, {"thigh_r", 20}, {"shin_r", -15}}},
                              {1.2f, {}}})
          .Event(0.35f, "Hold")
          .Event(0.6f, "Rotation")
          .Event(0.95f, "Throw"));
  add(Keyed("Press_Button", 0.6f, {{0, {}}, {0.3f, {{"upper_arm_r", 86}, {"lower_arm_r", 4}, {"torso", -6}}}, {0.6f, {}}})
          .Event(0.3f, "Press"));
  // Drinking and eating share this pose and the next. Shoulder and elbow add up, so the forearm
  // turns from 15 + 110 = 125 degrees above its hang to 65 + 135 = 200, near the raised 180 for
  // which mug, can and meat are drawn.
  Pose hold{{"upper_arm_r", 15}, {"lower_arm_r", 110}};
  Pose sip{{"upper_arm_r", 65}, {"lower_arm_r", 135}, {"hand_r", -10}, {"head", 22}, {"torso", 4}};
  add(Keyed("Drink_Beer", 1.2f, {{0, hold}, {0.4f, sip}, {0.8f, sip}, {1.2f, hold}}).ShowAlways("mug"));
  // The can disappears at 0.95 s, the moment Toss fires, with the arm stretched out to 110
  // degrees.
  add(Keyed("Drink_SoftDrink", 1.2f, {{0, hold}, {0.35f, sip}, {0.7f, sip}, {0.95f, {{"upper_arm_r", 110}, {"lower_arm_r", 0}, {"torso", -8}}}, {1.2f, {}}})
          .Event(0.95f, "Toss")
          .Show("can", {{0, true}, {0.95f, false}}));
  add(Keyed("Eat_Meat", 1.2f, {{0, hold}, {0.4f, Merge(sip, {{"head", 5}})}, {0.6f, Merge(sip, {{"head", -8}})}, {0.8f, Merge(sip, {{"head", 5}})}, {1.2f, hold}})
          .ShowAlways("meat"));
  // Arm and leg of one side rise together, the other side half a cycle later. air is needed
  // because both legs stay bent: the ground rule would keep pulling the hip down.
  add(Sampled("Climb", 0.8f, 8, [&](float ph) {
    return Pose{{"upper_arm_r", 165 + 18 * S(ph)}, {"upper_arm_l", 165 - 18 * S(ph)}, {"lower_arm_r", 15 + 15 * S(ph)},
                {"lower_arm_l", 15 - 15 * S(ph)}, {"thigh_r", 45 + 30 * S(ph)}, {"thigh_l", 45 - 30 * S(ph)},
                {"shin_r", -70}, {"shin_l", -70}, {"air", 1}, {"torso", -5}};
  }));
  // The left forearm's -70 cancels the upper arm's 70, so the shield, which hangs from that
  // forearm, is pushed forward yet stays upright apart from the torso's lean.
  add(Sampled("Def", 1.0f, 8, [&](float ph) {
    return Pose{{"thigh_r", 25}, {"thigh_l", -10}, {"shin_r", -40}, {"shin_l", -15}, {"torso", -10 + 2 * S(ph)},
                {"upper_arm_l", 70}, {"lower_arm_l", -70}, {"upper_arm_r", 30}, {"lower_arm_r", 60}, {"head", -6}};
  }));
  add(Sampled("Kiss", 1.0f, 8, [&](float ph) {
    return Pose{{"torso", -12 + 2 * S(ph)}, {"head", -8}, {"upper_arm_r", 35}, {"lower_arm_r", 70}, {"upper_arm_l", 30},
                {"lower_arm_l", 75}, {"thigh_l", -15}, {"shin_l", -40}};
  }));
  // The kind's own blow.
  Anim attack;
  // Each case fills the motion named Attack; the library's own Slash, Punch and Kick stay
  // available beside it.
  switch (h.attack) {
    case Attack::Smash:
      attack = Keyed("Attack", 0.7f, {{0, {}},
                                       {0.3f, {{"upper_arm_r", 170}, {"upper_arm_l", 165}, {"lower_arm_r", 25}, {"lower_arm_l", 25}, {"torso", 12}}},
                                       {0.42f, {{"upper_arm_r", 55}, {"upper_arm_l", 50}, {"torso", -28}, {"head", 10}, {"thigh_r", 25}, {"shin_r", -25}}},
                                       {0.7f, {}}});
      attack.Event(0.42f, "Hit");
      break;
    case Attack::Slash:
      attack = Keyed("Attack", 0.6f, {{0, Guard()},
                                       {0.22f, {{"upper_arm_r", 165}, {"lower_arm_r", 35}, {"torso", 8}}},
                                       {0.32f, {{"upper_arm_r", 15}, {"lower_arm_r", 5}, {"torso", -16}}},
                                       {0.6f, Guard()}});
      attack.Event(0.3f, "Hit").ShowAlways("sword_blade").ShowAlways("sword_guard");
      break;
    case Attack::Punch:
      attack = Keyed("Attack", 0.45f, {{0, Guard()}, {0.2f, {{"upper_arm_r", 92}, {"lower_arm_r", 0}, {"torso", -12}}}, {0.45f, Guard()}});
      attack.Event(0.2f, "Hit");
      break;
    case Attack::Thrust:
      attack = Keyed("Attack", 0.6f, {{0, Guard()},
                                       {0.25f, {{"upper_arm_r", 20}, {"lower_arm_r", 90}, {"torso", 6}}},
                                       {0.35f, {{"upper_arm_r", 85}, {"lower_arm_r", 0}, {"torso", -14}, {"thigh_r", 30}, {"shin_r", -20}}},
                                       {0.6f, Guard()}});
      attack.Event(0.35f, "Hit");
      break;
    case Attack::Throw: {
      // The spear stays level: the forearm hangs while the upper arm swings back and through.
      Pose wind{{"upper_arm_r", -65}, {"lower_arm_r", 65}, {"torso", 10}, {"upper_arm_l", 50}, {"thigh_l", -15}};
      Pose cast{{"upper_arm_r", 80}, {"lower_arm_r", -80}, {"torso", -16}, {"upper_arm_l", -20}, {"thigh_r", 20}};
      attack = Keyed("Attack", 0.7f, {{0, {}}, {0.3f, wind}, {0.42f, cast}, {0.7f, {}}});
      attack.Event(0.4f, "Throw");
      // The spear vanishes as Throw fires at 0.4 s, so that a thrown one can take its place, and
      // is back at 0.69 s, just before the end, so that a repeated attack starts with it in hand.
      // Shaft and head are separate parts and need the same keys.
      attack.Show("spear", {{0, true}, {0.4f, false}, {0.69f, true}});
      attack.Show("spear_head", {{0, true}, {0.4f, false}, {0.69f, true}});
      break;
    }
    case Attack::ThrowBomb: {
      Pose wind{{"upper_arm_r", -130}, {"lower_arm_r", 40}, {"torso", 12}, {"upper_arm_l", 60}, {"thigh_l", -15}};
      attack = Keyed("Attack", 0.7f, {{0, {}}, {0.3f, wind},
                                       {0.42f, {{"upper_arm_r", 110}, {"lower_arm_r", 0}, {"torso", -18}, {"upper_arm_l", -20}, {"thigh_r", 20}}},
                                       {0.7f, {}}});
      // The bomb leaves a little before 0.4 s: a story may start the next throw 0.4 s after this
      // one, and the throw must not be cut off at any frame rate.
      attack.Event(0.34f, "Throw");
      // These keys also bring the bomb into the hand at the start; PersianBomb does not show it at
      // rest, so it is seen only during the attack.
      attack.Show("bomb", {{0, true}, {0.34f, false}, {0.69f, true}});
      attack.Show("bomb_fuse", {{0, true}, {0.34f, false}, {0.69f, true}});
      break;
    }
  }
  add(attack);
  return out;
}

// Builds one kind from start to finish: rig, parts, stones if asked for, then the parts shown at
// rest, skins and motions. Bones must exist before parts, and before Emit too, which drops
// rotations for bones it cannot find.
void WriteHumanoid(const Humanoid& h) {
  Rig r(h.body.s);
  auto pal = BasePalette();
  for (auto& [k, v] : h.palette) pal[k] = v;
  for (auto& [k, v] : pal) r.palette[k] = v;
  BuildHumanoidRig(r, h.body);
  HumanoidParts(r, h.body);
  if (h.rocky) RockParts(r, h.body);
  // The skirt halves come and go with the dress.
  auto withSkirt = [](json names) {
    json out = json::array();
    for (const json& n : names) {
      out.push_back(n);
      // A kind or skin names just "dress"; both skirt halves are added right behind it, in show as
      // well as in hide lists.
      if (n == "dress") out.insert(out.end(), {"dress_skirt_l", "dress_skirt_r"});
    }
    return out;
  };
  const json show = withSkirt(json(h.show));
  // Showing a part means removing its `visible` key. A name that matches no part is passed over
  // without a message, so a misspelt accessory just stays hidden.
  for (auto& p : r.parts)
    for (auto& sh : show)
      if (p["name"] == sh) p.erase("visible");
  r.skins["default"] = json::object();
  for (auto& [name, skin] : h.skins) {
    json s = skin;
    for (const char* list : {"show", "hide"})
      if (s.contains(list)) s[list] = withSkirt(s[list]);
    r.skins[name] = s;
  }
  // Walking and running, and standing and walking, blend into each other over 0.1 s; other changes
  // get the default of 0.
  r.mix = {{"default", 0}, {"pairs", json::array({{{"from", "Walk"}, {"to", "Run"}, {"duration", 0.1}},
                                                   {{"from", "Run"}, {"to", "Walk"}, {"duration", 0.1}},
                                                   {{"from", "Idle"}, {"to", "Walk"}, {"duration", 0.1}},
                                                   {{"from", "Walk"}, {"to", "Idle"}, {"duration", 0.1}}})}};
  auto ground = HumanGround(h.body, h.body.s);
  std::map<std::string, Anim> lib;
  for (Anim& a : HumanMotions(h)) lib[a.name] = a;
  std::set<std::string> written;
  // Copies a library motion under the name asked for, once per name; a second request is ignored.
  // A name the library lacks ends the program before WriteAll runs.
  auto write = [&](const std::string& name, const std::string& from) {
    if (written.count(name)) return;
    auto it = lib.find(from);
    if (it == lib.end()) {
      std::fprintf(stderr, "figuregen: %s: no motion for %s\n", h.kind.c_str(), name.c_str());
      std::exit(1);
    }
    Anim a = it->second;
    a.name = name;
    Emit(r, a, ground);
    written.insert(name);
  };
  // The kind's own names go first, with aliases resolved; the rest of the library follows, and
  // `written` skips what is there already. HumanKing thus gets the drink as Drink_SoffDrink and
  // again as Drink_SoftDrink.
  for (auto& n : h.names) write(n, h.aliases.count(n) ? h.aliases.at(n) : n);
  // Every figure of this rig also knows the whole library, so a script asking any humanoid for
  // any of these finds it.
  for (auto& [n, a] : lib) write(n, n);
  Output(h.kind, r.Write(h.kind));
}

// ---------------------------------------------------------------- quadrupeds

struct Beast {
  std::string kind;
  float s = 1;
  // Measures before the scale `s`, angles in world degrees: a tail at 200 points back and slightly
  // down.
  float legUpper = 0.35f, legLower = 0.35f, bodyLen = 1.2f, bodyH = 0.5f, neckLen = 0.5f, neckRot = 50, headLen = 0.5f,
        headH = 0.28f, tailLen = 0.6f, tailRot = 200;
  // Switches for optional bones and parts: wings add both, spikes also give the head a horn, and a
  // mane colours the tail as well. fur, furDark, furLight and, with a mane, mane have no default
  // colour in WriteBeast and must come from the palette.
  bool wings = false, mane = false, hooves = false, ears = true, spikes = false;
  std::map<std::string, std::string> palette;
};

// Legs hang from the body at hip height, with 0.04 left below them for the paws, and the body's
// bone is a fifth of its thickness higher. As everything but the root hangs from the body, moving
// that bone moves the feet too.
void BuildBeast(Rig& r, const Beast& b) {
  float hy = b.legUpper + b.legLower + 0.04f;
  float half = b.bodyLen * 0.5f;
  r.AddBone("root", "", 0, 0, 0);
  r.AddBone("body", "root", 0, hy + b.bodyH * 0.2f, 0, b.bodyLen);
  float by = hy + b.bodyH * 0.2f;
  float nx = half * 0.85f, ny = by + b.bodyH * 0.2f;
  r.AddBone("neck", "body", nx, ny, b.neckRot, b.neckLen);
  float hx = nx + std::cos(Rad(b.neckRot)) * b.neckLen, hyy = ny + std::sin(Rad(b.neckRot)) * b.neckLen;
  // Head and jaw point 20 degrees downwards in world terms whatever the neck's angle, so a steeper
  // neck raises the head without tilting it.
  r.AddBone("head", "neck", hx, hyy, -20, b.headLen);
  r.AddBone("jaw", "head", hx + 0.05f, hyy - b.headH * 0.25f, -20, b.headLen * 0.8f);
  float tx = -half * 0.95f, ty = by + b.bodyH * 0.25f;
  r.AddBone("tail", "body", tx, ty, b.tailRot, b.tailLen * 0.5f);
  float t2x = tx + std::cos(Rad(b.tailRot)) * b.tailLen * 0.5f, t2y = ty + std::sin(Rad(b.tailRot)) * b.tailLen * 0.5f;
  r.AddBone("tail2", "tail", t2x, t2y, b.tailRot - 10, b.tailLen * 0.5f);
  struct L {
    const char* n;
    float x, dx;
  };
  for (L l : {L{"fl", half * 0.7f, 0.03f}, L{"fr", half * 0.7f, -0.03f}, L{"bl", -half * 0.7f, 0.03f}, L{"br", -half * 0.7f, -0.03f}}) {
    std::string n = l.n;
    r.AddBone("leg_" + n, "body", l.x + l.dx, hy, -90, b.legUpper);
    r.AddBone("leg2_" + n, "leg_" + n, l.x + l.dx, hy - b.legUpper, -90, b.legLower);
  }
  r.AddBone("saddle", "body", -0.05f * b.bodyLen, by + b.bodyH * 0.5f, 0);
  // Without wings these bones do not exist; the idle and flying motions still name them, and Emit
  // leaves those tracks out.
  if (b.wings) {
    r.AddBone("wing_l", "body", 0.1f, by + b.bodyH * 0.45f, 120, 0.8f);
    r.AddBone("wing_r", "body", 0.15f, by + b.bodyH * 0.45f, 110, 0.8f);
  }
}

// Drawn from far to near: far wing, tail, far legs, body, near legs, neck, head and last the near
// wing, which therefore covers the body. The far legs and the far wing take the darker slots.
void BeastParts(Rig& r, const Beast& b) {
  float half = b.bodyLen * 0.5f;
  const float lw = 0.14f;
  auto leg = [&](const std::string& n, bool dark) {
    std::string d = dark ? "Dark" : "";
    r.Limb("leg_" + n, "leg_" + n, b.legUpper, lw * 1.25f, "fur" + d);
    r.Limb("leg2_" + n, "leg2_" + n, b.legLower, lw, "fur" + d);
    r.Part("paw_" + n, "leg2_" + n, "roundRect", 0.03f, -b.legLower - 0.02f, 0.18f, 0.09f, 0, b.hooves ? "hoof" : "fur" + d);
  };
  if (b.wings) {
    r.Poly("wing_l", "wing_l", {{0, 0}, {-0.3f, 0.75f}, {-0.95f, 0.55f}, {-0.75f, 0.25f}, {-0.9f, 0.0f}, {-0.45f, 0.05f}}, "wingDark");
  }
  r.Part("tail2", "tail2", "ellipse", std::cos(Rad(b.tailRot - 10)) * b.tailLen * 0.25f, std::sin(Rad(b.tailRot - 10)) * b.tailLen * 0.25f,
         b.tailLen * 0.6f, 0.12f, b.tailRot - 10, b.mane ? "mane" : "fur");
  r.Part("tail", "tail", "ellipse", std::cos(Rad(b.tailRot)) * b.tailLen * 0.25f, std::sin(Rad(b.tailRot)) * b.tailLen * 0.25f,
         b.tailLen * 0.6f, 0.16f, b.tailRot, b.mane ? "mane" : "fur");
  leg("bl", true);
  leg("fl", true);
  r.Part("body", "body", "ellipse", 0, b.bodyH * 0.15f, b.bodyLen * 1.1f, b.bodyH, 0, "fur");
  r.Part("belly", "body", "ellipse", 0.05f, -b.bodyH * 0.12f, b.bodyLen * 0.8f, b.bodyH * 0.45f, 0, "furLight", true, "");
  if (b.spikes)
    for (int i = 0; i < 4; ++i) {
      // Four spikes from -0.6 to 0.6 of the half length in steps of 0.4: -0.42, -0.14, 0.14 and
      // 0.42 for the dragon.
      float x = -half * 0.6f + i * half * 0.4f;
      r.Poly("spike" + std::to_string(i), "body", {{x - 0.08f, b.bodyH * 0.6f}, {x, b.bodyH * 0.88f}, {x + 0.08f, b.bodyH * 0.6f}}, "horn");
    }
  r.Part("saddle", "saddle", "roundRect", 0, 0.02f, 0.45f, 0.1f, 0, "saddleCol", false);
  leg("br", false);
  leg("fr", false);
  const auto& neck = r.B("neck");
  r.Part("neck", "neck", "ellipse", std::cos(Rad(neck.rot)) * b.neckLen * 0.5f, std::sin(Rad(neck.rot)) * b.neckLen * 0.5f,
         b.neckLen * 1.25f, b.headH * 1.1f, neck.rot, "fur");
  if (b.mane)
    r.Part("mane", "neck", "ellipse", std::cos(Rad(neck.rot)) * b.neckLen * 0.5f - 0.08f, std::sin(Rad(neck.rot)) * b.neckLen * 0.5f + 0.04f,
           b.neckLen * 1.2f, 0.12f, neck.rot, "mane");
  r.Part("jaw", "jaw", "ellipse", 0.2f, -0.02f, b.headLen * 0.8f, b.headH * 0.45f, -20, "furLight");
  // The breath leaves the jaw tip; authored for the open-mouthed attack pose, which tilts it ~60
  // degrees down from rest.
  {
    const auto& jaw = r.B("jaw");
    float tipX = std::cos(Rad(jaw.rot)) * b.headLen * 0.85f, tipY = std::sin(Rad(jaw.rot)) * b.headLen * 0.85f;
    // The flame is 1.7 long and centred 0.85 beyond the jaw's tip, so its near end touches the
    // tip.
    r.Part("fire", "jaw", "ellipse", tipX + std::cos(Rad(40)) * 0.85f, tipY + std::sin(Rad(40)) * 0.85f, 1.7f, 0.5f, 40, "fire", false, "");
  }
  r.Part("head", "head", "ellipse", b.headLen * 0.4f, 0, b.headLen * 1.05f, b.headH, -20, "fur");
  if (b.ears) r.Poly("ear", "head", {{-0.02f, 0.08f}, {0.02f, 0.3f}, {0.12f, 0.1f}}, "furDark");
  if (b.spikes) r.Poly("horn", "head", {{-0.05f, 0.08f}, {-0.25f, 0.32f}, {0.08f, 0.12f}}, "horn");
  r.Part("eye", "head", "ellipse", b.headLen * 0.45f, b.headH * 0.2f, 0.09f, 0.09f, 0, "eye");
  r.Part("pupil", "head", "ellipse", b.headLen * 0.48f, b.headH * 0.2f, 0.045f, 0.06f, 0, "pupil", true, "");
  r.Part("nose", "head", "ellipse", b.headLen * 0.88f, -b.headH * 0.05f, 0.08f, 0.07f, 0, "dark", true, "");
  if (b.mane) r.Part("forelock", "head", "ellipse", 0.05f, b.headH * 0.35f, 0.2f, 0.1f, 20, "mane");
  if (b.wings) r.Poly("wing_r", "wing_r", {{0, 0}, {-0.25f, 0.85f}, {-1.0f, 0.7f}, {-0.8f, 0.35f}, {-1.0f, 0.05f}, {-0.45f, 0.05f}}, "wing");
}

void WriteBeast(const Beast& b, const std::vector<std::string>& names) {
  Rig r(b.s);
  std::map<std::string, std::string> pal = {{"outline", "#2a2320"}, {"eye", "#ffffff"}, {"pupil", "#1d1d1d"}, {"dark", "#222222"},
                                            {"hoof", "#3b2f28"},    {"horn", "#efe6cf"}, {"fire", "#ffa31a"},  {"saddleCol", "#7a2f22"},
                                            {"wing", "#b8372f"},    {"wingDark", "#8f2a24"}};
  for (auto& [k, v] : b.palette) pal[k] = v;
  for (auto& [k, v] : pal) r.palette[k] = v;
  BuildBeast(r, b);
  BeastParts(r, b);
  r.skins["default"] = json::object();
  // In a walk the two legs of a pair are half a cycle apart, and a leg moves with the one
  // diagonally opposite: fl with br, fr with bl. In a gallop the legs of a pair are a tenth of a
  // cycle apart and the back pair is half a cycle off the front. Front knees fold one way and back
  // ones the other while their leg swings forward.
  auto legs = [](float ph, float amp, bool gallop) {
    Pose p;
    // Walk: diagonal pairs together; gallop: front pair and back pair.
    float fl = S(ph), fr = gallop ? S(ph, 0.1f) : S(ph, 0.5f), bl = gallop ? S(ph, 0.5f) : S(ph, 0.5f), br = gallop ? S(ph, 0.6f) : S(ph);
    p["leg_fl"] = amp * fl;
    p["leg_fr"] = amp * fr;
    p["leg_bl"] = amp * bl;
    p["leg_br"] = amp * br;
    p["leg2_fl"] = -20 * std::max(0.0f, C(0 + ph));
    p["leg2_fr"] = -20 * std::max(0.0f, gallop ? C(ph, 0.1f) : C(ph, 0.5f));
    p["leg2_bl"] = 20 * std::max(0.0f, C(ph, 0.5f));
    p["leg2_br"] = 20 * std::max(0.0f, gallop ? C(ph, 0.6f) : C(ph));
    return p;
  };
  std::map<std::string, Anim> lib;
  auto add = [&](Anim a) { lib[a.name] = a; };
  // hip.y ends up on the bone named body, because WriteBeast passes that name to Emit. No ground
  // function is passed, so the height given is the height used and the paws rise and sink with it.
  auto bodyY = [&](float y) { return Pose{{"hip.y", y}, {"air", 1}}; };
  add(Sampled("Idle", 2.0f, 8, [&](float ph) {
    return Merge(bodyY(-0.01f * (1 + S(ph))), {{"neck", 3 * S(ph)}, {"head", -2 * S(ph)}, {"tail", 8 * S(ph)}, {"tail2", 10 * S(ph, 0.2f)},
                                              {"wing_l", 4 * S(ph)}, {"wing_r", 4 * S(ph)}});
  }));
  add(Sampled("Walk", 0.9f, 12, [&](float ph) {
    return Merge(Merge(legs(ph, 22, false), bodyY(0.02f * S(2 * ph))), {{"neck", 4 * S(2 * ph)}, {"tail", 10 * S(ph)}, {"tail2", 12 * S(ph, 0.2f)}});
  }));
  add(Sampled("Run", 0.45f, 12, [&](float ph) {
    return Merge(Merge(legs(ph, 42, true), bodyY(0.06f * std::fabs(S(ph)))),
                 {{"body", 5 * S(ph)}, {"neck", -10 + 6 * S(ph)}, {"tail", 15 + 10 * S(ph)}, {"tail2", 10 * S(ph)}});
  }));
  // The leap is part of the motion: the body rises by 0.5 times the scale at 0.35 s, unlike a
  // humanoid's jump.
  add(Keyed("Jump", 0.6f, {{0, bodyY(0)},
                           {0.15f, Merge(bodyY(-0.12f), {{"leg_bl", -30}, {"leg_br", -30}, {"leg2_bl", 40}, {"leg2_br", 40}, {"body", 10}})},
                           {0.35f, Merge(bodyY(0.5f), {{"leg_fl", 60}, {"leg_fr", 55}, {"leg2_fl", -80}, {"leg2_fr", -75}, {"leg_bl", -50},
                                                       {"leg_br", -45}, {"body", 5}, {"tail", 20}})},
                           {0.6f, bodyY(0)}}));
  Pose bite0{{"neck", 0}, {"head", 0}, {"jaw", 0}};
  add(Keyed("Attack1", 0.5f, {{0, bite0},
                              {0.18f, Merge(bodyY(-0.05f), {{"neck", 20}, {"head", 15}, {"jaw", -25}, {"leg_bl", -15}})},
                              {0.28f, Merge(bodyY(0), {{"neck", -30}, {"head", -10}, {"jaw", 0}, {"leg_fl", 30}, {"leg_fr", 25}, {"body", -8}})},
                              {0.5f, bite0}})
          .Event(0.27f, "Bite"));
  // The jaw is open in the first half of the loop and has closed again at phase 0.5, which is 0.2
  // s, when Bite fires.
  add(Sampled("Attack2_Loop", 0.4f, 8, [&](float ph) {
    return Merge(bodyY(-0.05f), {{"neck", -25 + 12 * S(ph)}, {"head", -10 + 10 * S(ph)}, {"jaw", -20 * std::max(0.0f, S(ph))},
                                 {"body", -6}, {"tail", 15 * S(2 * ph)}});
  }).Event(0.2f, "Bite"));
  // Dead on its back, legs up: turned about the feet and lifted so the back rests on the ground.
  float top = b.legUpper + b.legLower + 0.04f + b.bodyH * 0.85f;
  // Half a turn about the feet puts the back as far below the ground as it stood above it, so the
  // body is lifted by that height. For the wolf: 0.35 + 0.35 + 0.04 + 0.42 x 0.85 = 1.097, which
  // Emit scales by 0.85 to 0.93.
  Pose lie{{"root.r", 180}, {"root.y", top}, {"leg_fl", 25}, {"leg_fr", -15}, {"leg_bl", 20}, {"leg_br", -20}, {"leg2_fl", -30},
           {"leg2_bl", 30}, {"neck", 120}, {"head", 20}, {"jaw", -15}, {"tail", -30}, {"air", 1}};
  add(Keyed("Fall", 0.6f, {{0, bodyY(0)},
                           {0.25f, Merge(bodyY(-0.1f), {{"root.r", 30}, {"root.y", top * 0.3f}, {"neck", 30}, {"leg_fl", 30}})},
                           {0.45f, Merge(bodyY(0), {{"root.r", 120}, {"root.y", top * 0.85f}, {"neck", 80}})},
                           {0.6f, lie}}));
  add(Keyed("Dead", 1.0f, {{0, lie}, {1.0f, lie}}));
  add(Sampled("Win", 1.0f, 8, [&](float ph) { return Merge(bodyY(0.05f * std::fabs(S(ph))), {{"neck", 35}, {"head", 25}, {"jaw", -15}, {"tail", 25 * S(2 * ph)}}); }));
  add(Sampled("Scare", 0.6f, 8, [&](float ph) { return Merge(bodyY(-0.1f), {{"neck", -15 + 3 * S(3 * ph)}, {"tail", -40}, {"body", 4}}); }));
  // Dragon flight: the body rises off the ground with the legs tucked and the wings beating.
  auto fly = [&](float ph, float height) {
    return Merge(bodyY(height + 0.08f * S(ph)), {{"wing_l", 35 * S(ph)}, {"wing_r", 35 * S(ph, 0.05f)}, {"leg_fl", 40}, {"leg_fr", 35},
                                                 {"leg_bl", -35}, {"leg_br", -30}, {"leg2_fl", -60}, {"leg2_fr", -55}, {"tail", 10 * S(ph)}});
  };
  add(Sampled("Fly", 0.6f, 8, [&](float ph) { return fly(ph, 1.2f); }));
  add(Sampled("Fly_Attack", 0.4f, 8, [&](float ph) {
    return Merge(fly(ph, 1.2f), {{"neck", -25}, {"head", -15}, {"jaw", -30}});
  }).Event(0.1f, "Fire").ShowAlways("fire").Tint("fire", {{0, "#ffffffff"}, {0.2f, "#ffd080e0"}, {0.4f, "#ffffffff"}}));
  // Ends on the flying pose at phase 0, the first of Fly, and Fly_End begins there, so the three
  // follow each other without a jump. The heights climb from a crouch of -0.12 over 0.7 to 1.2.
  add(Keyed("Fly_Start", 0.6f, {{0, bodyY(0)}, {0.2f, Merge(bodyY(-0.12f), {{"wing_l", 40}, {"wing_r", 40}})}, {0.4f, fly(0.5f, 0.7f)}, {0.6f, fly(0, 1.2f)}}));
  add(Keyed("Fly_End", 0.6f, {{0, fly(0, 1.2f)}, {0.35f, fly(0.25f, 0.5f)}, {0.6f, bodyY(0)}}));
  Pose rear{{"neck", 25}, {"head", 15}, {"jaw", -10}, {"body", 6}};
  add(Keyed("Ground_Start", 0.5f, {{0, bodyY(0)}, {0.5f, Merge(bodyY(0.02f), rear)}}));
  add(Sampled("Ground_Attack", 0.4f, 8, [&](float ph) {
    return Merge(bodyY(0), {{"neck", -20 + 3 * S(ph)}, {"head", -12}, {"jaw", -32 + 4 * S(2 * ph)}, {"body", -4}});
  }).Event(0.1f, "Fire").ShowAlways("fire").Tint("fire", {{0, "#ffffffff"}, {0.2f, "#ffd080e0"}, {0.4f, "#ffffffff"}}));
  add(Keyed("Ground_Attack_End", 0.4f, {{0, Merge(bodyY(0), {{"neck", -20}, {"head", -12}, {"jaw", -30}})}, {0.4f, bodyY(0)}}));
  // Only the names listed for the beast are written, unlike the humanoids, which also get the rest
  // of their library. The listed ones must exist or the program stops.
  for (const std::string& n : names) {
    auto it = lib.find(n);
    if (it == lib.end()) {
      std::fprintf(stderr, "figuregen: %s: no motion for %s\n", b.kind.c_str(), n.c_str());
      std::exit(1);
    }
    Emit(r, it->second, nullptr, "body");
  }
  Output(b.kind, r.Write(b.kind));
}

// ---------------------------------------------------------------- spider, web, vehicles, hand

// A giant spider: its back stands above a man's waist and its legs span wider than a man is tall.
void WriteSpider() {
  Rig r(2.1f);
  for (auto [k, v] : std::map<std::string, std::string>{{"outline", "#1a1416"}, {"body", "#3c2f3a"}, {"bodyDark", "#2a2029"},
                                                        {"mark", "#c8302c"}, {"eye", "#ff4a3a"}, {"fang", "#efe6cf"}})
    r.palette[k] = v;
  float hy = 0.55f;
  r.AddBone("root", "", 0, 0, 0);
  r.AddBone("body", "root", 0, hy, 0, 0.6f);
  r.AddBone("abdomen", "body", -0.25f, hy + 0.05f, 160, 0.5f);
  r.AddBone("head", "body", 0.3f, hy, 0, 0.2f);
  r.AddBone("fang", "head", 0.45f, hy - 0.08f, -60, 0.12f);
  // Where the four leg pairs join the body, from front to back; `spread` below says how far each
  // leans, positive ones reaching forward and negative ones back.
  const float xs[4] = {0.28f, 0.12f, -0.05f, -0.2f};
  const float spread[4] = {40, 15, -15, -40};
  for (int i = 0; i < 4; ++i)
    for (const char* side : {"l", "r"}) {
      std::string n = std::to_string(i) + side;
      // The upper segment rises at 74, 59, 41 and 26 degrees from front to back, and the two rear
      // pairs are mirrored by 180 - ang. (ux, uy) is its upper end, where the lower segment
      // starts. Left and right legs get the same place; shading and the gait tell them apart.
      float ang = 50 + spread[i] * 0.6f;  // upper segment rises outward
      float way = spread[i] >= 0 ? 1.0f : -1.0f;
      float ux = xs[i] + std::cos(Rad(ang)) * 0.38f * way, uy = hy + std::sin(Rad(ang)) * 0.38f;
      r.AddBone("leg_" + n, "body", xs[i], hy, way > 0 ? ang : 180 - ang, 0.38f);
      r.AddBone("leg2_" + n, "leg_" + n, ux, uy, way > 0 ? -70 + spread[i] * 0.3f : -110 + spread[i] * 0.3f, 0.6f);
    }
  auto legParts = [&](const char* side, const std::string& fill) {
    for (int i = 0; i < 4; ++i) {
      std::string n = std::to_string(i) + side;
      r.Limb("leg_" + n, "leg_" + n, 0.38f, 0.07f, fill);
      r.Limb("leg2_" + n, "leg2_" + n, 0.6f, 0.055f, fill);
    }
  };
  legParts("l", "bodyDark");
  r.Part("abdomen", "abdomen", "ellipse", -0.35f, 0.12f, 0.78f, 0.62f, 15, "body");
  r.Poly("mark", "abdomen", {{-0.45f, 0.2f}, {-0.35f, 0.32f}, {-0.25f, 0.2f}, {-0.35f, 0.08f}}, "mark", true, "");
  r.Part("body", "body", "ellipse", 0.1f, 0, 0.55f, 0.38f, 0, "body");
  r.Part("fang", "fang", "ellipse", 0.03f, -0.04f, 0.07f, 0.16f, 15, "fang");
  r.Part("head", "head", "ellipse", 0.12f, 0, 0.3f, 0.26f, 0, "body");
  r.Part("eye1", "head", "ellipse", 0.18f, 0.06f, 0.07f, 0.07f, 0, "eye", true, "");
  r.Part("eye2", "head", "ellipse", 0.24f, 0.02f, 0.05f, 0.05f, 0, "eye", true, "");
  legParts("r", "body");
  r.skins["default"] = json::object();
  auto legs = [](float ph, float amp) {
    Pose p;
    for (int i = 0; i < 4; ++i)
      for (const char* side : {"l", "r"}) {
        // Splits the eight legs into two groups of four that lift in turn: 0l, 1r, 2l, 3r, and
        // half a cycle later the others. The sine is cut off below 0, so a leg rests while its
        // neighbour on the same side is up.
        float sh = (i % 2 == 0) == (side[0] == 'l') ? 0.0f : 0.5f;
        std::string n = std::to_string(i) + side;
        p["leg_" + n] = amp * std::max(0.0f, S(ph, sh));
        p["leg2_" + n] = -amp * 0.6f * S(ph, sh + 0.25f);
      }
    return p;
  };
  auto y = [](float v) { return Pose{{"hip.y", v}, {"air", 1}}; };
  std::vector<Anim> all;
  all.push_back(Sampled("Idle", 1.6f, 8, [&](float ph) { return Merge(legs(ph, 3), Merge(y(-0.02f * (1 + S(ph))), {{"abdomen", 3 * S(ph)}})); }));
  all.push_back(Sampled("Walk", 0.6f, 12, [&](float ph) { return Merge(legs(ph, 18), Merge(y(0.02f * S(2 * ph)), {{"abdomen", 3 * S(2 * ph)}})); }));
  all.push_back(Sampled("Run", 0.35f, 12, [&](float ph) { return Merge(legs(ph, 26), Merge(y(0.04f * S(2 * ph)), {{"abdomen", 5 * S(2 * ph)}})); }));
  Pose lunge0 = y(0);
  all.push_back(Keyed("Attack", 0.6f, {{0, lunge0},
                                       {0.2f, Merge(y(-0.1f), {{"body", 10}, {"leg_0l", 40}, {"leg_0r", 45}, {"fang", 25}})},
                                       {0.32f, Merge(y(0.05f), {{"body", -15}, {"fang", -30}, {"leg_0l", -10}, {"leg_0r", -10}})},
                                       {0.6f, lunge0}})
                    .Event(0.31f, "Bite"));
  // Turned over about the origin and raised by 0.95 x 2.1 = 2.0, with the lower legs curled by 70
  // degrees.
  Pose dead{{"root.r", 180}, {"root.y", 0.95f}, {"air", 1}};
  for (int i = 0; i < 4; ++i)
    for (const char* side : {"l", "r"}) dead["leg2_" + std::to_string(i) + side] = 70;
  all.push_back(Keyed("Fall", 0.6f, {{0, y(0)}, {0.3f, Merge(y(0.3f), {{"root.r", 80}})}, {0.6f, dead}}));
  all.push_back(Keyed("Dead", 1.0f, {{0, dead}, {1.0f, dead}}));
  all.push_back(Sampled("Win", 0.8f, 8, [&](float ph) {
    return Merge(y(0.08f * std::fabs(S(ph))), {{"leg_0l", 60 + 15 * S(2 * ph)}, {"leg_0r", 55 - 15 * S(2 * ph)}, {"body", 8}});
  }));
  for (auto& a : all) Emit(r, a, nullptr, "body");
  Output("Spider", r.Write("Spider"));
}

void WriteWeb() {
  Rig r(1);
  r.palette["outline"] = "#e8eef5";
  r.palette["thread"] = "#e8eef5";
  r.outline = 0.025f;
  float cy = 1.1f;
  r.AddBone("root", "", 0, 0, 0);
  r.AddBone("web", "root", 0, cy, 0);
  // Four bones in the same place, each carrying two neighbouring spokes, so that Break can turn
  // and scale them apart.
  for (int q = 0; q < 4; ++q) r.AddBone("piece" + std::to_string(q), "web", 0, cy, 0);
  for (int i = 0; i < 8; ++i) {
    float a = i * 45.0f;
    r.Part("spoke" + std::to_string(i), "piece" + std::to_string(i / 2), "rect", std::cos(Rad(a)) * 0.6f, std::sin(Rad(a)) * 0.6f, 1.2f,
           0.02f, a, "thread", true, "");
  }
  for (int ring = 1; ring <= 3; ++ring) {
    std::vector<V2> pts;
    float rad = 0.4f * ring;
    // Octagons of radius 0.4, 0.8 and 1.2, turned by 22.5 degrees so that their corners lie midway
    // between spokes. Their fill is empty: the thread is the outline.
    for (int i = 0; i < 8; ++i) pts.push_back({std::cos(Rad(i * 45.0f + 22.5f)) * rad, std::sin(Rad(i * 45.0f + 22.5f)) * rad});
    r.Poly("ring" + std::to_string(ring), "web", pts, "", true, "outline");
  }
  r.skins["default"] = json::object();
  // Neither motion uses a hip special, and there is no ground function, so Emit writes no track
  // for its default bone hip, which this rig lacks.
  Emit(r, Sampled("Idle", 2.4f, 8, [](float ph) { return Pose{{"web", 2 * S(ph)}}; }), nullptr);
  Anim brk = Keyed("Break", 0.6f, {{0, {}}, {0.6f, {{"piece0", 40}, {"piece1", -35}, {"piece2", 50}, {"piece3", -45}}}});
  for (int q = 0; q < 4; ++q) {
    float a = q * 90.0f + 45;
    brk.scale["piece" + std::to_string(q)] = {{0.0f, 1.0f, 1.0f}, {0.6f, 1.4f, 1.4f}};
    (void)a;
  }
  for (int i = 0; i < 8; ++i) brk.Tint("spoke" + std::to_string(i), {{0, "#ffffffff"}, {0.6f, "#ffffff00"}});
  // The rings hang from the web and do not break up with the pieces, so they fade out by 0.45 s,
  // before the spokes at 0.6 s.
  for (int ring = 1; ring <= 3; ++ring) brk.Tint("ring" + std::to_string(ring), {{0, "#ffffffff"}, {0.45f, "#ffffff00"}});
  Emit(r, brk, nullptr);
  Output("SpiderWeb", r.Write("SpiderWeb"));
}

// The bone must be at the wheel's centre. The two crossed bars are what makes a turn visible, the
// tyre and hub being round.
void Wheel(Rig& r, const std::string& n, float radius) {
  r.Part(n + "_tyre", n, "ellipse", 0, 0, radius * 2, radius * 2, 0, "tyre");
  r.Part(n + "_hub", n, "ellipse", 0, 0, radius * 1.1f, radius * 1.1f, 0, "hub");
  r.Part(n + "_spoke", n, "rect", 0, 0, radius * 1.05f, radius * 0.16f, 0, "tyre", true, "");
  r.Part(n + "_spoke2", n, "rect", 0, 0, radius * 0.16f, radius * 1.05f, 0, "tyre", true, "");
}

// The car has an inside: its back (layer 0: the far windows and the seats) is drawn by the car's
// own renderer, its front (layer 1: the body with its window openings, the glass and the wheels)
// by a SkeletonLayer drawn above the riders, who sit between the two with their legs behind the
// doors. The seat bone is where a rider's hip goes; a rider's head clears the roof by a little.
void WriteCar() {
  Rig r(1);
  for (auto [k, v] : std::map<std::string, std::string>{{"outline", "#22201e"}, {"paint", "#d8332b"}, {"paintDark", "#a82520"},
                                                        {"glass", "#bfe6f5"}, {"interior", "#6f9cb3"}, {"seatCol", "#3b3a42"},
                                                        {"shine", "#ffffff"}, {"tyre", "#242424"}, {"hub", "#c9cfd6"},
                                                        {"light", "#ffe27a"}, {"back", "#ff6a3a"}})
    r.palette[k] = v;
  float wr = 0.3f;
  r.AddBone("root", "", 0, 0, 0);
  r.AddBone("body", "root", 0, wr, 0);
  // The wheels hang from the root, not the body, so the body can bounce and tilt over them while
  // they stay on the road.
  r.AddBone("wheel_f", "root", 1.0f, wr, 0);
  r.AddBone("wheel_b", "root", -1.0f, wr, 0);
  // Given in world terms like the other bones: 0.52 is 0.22 above the axle, which is the zero the
  // body's parts are measured from.
  r.AddBone("seat", "body", -0.05f, 0.52f, 0);
  // Heights in the body's frame (0 is the wheel axle): sill, belt line, window tops, roof.
  const float sill = -0.26f, belt = 0.62f, top = 1.18f, roof = 1.28f;
  auto layer1 = [](json& part) -> json& {
    part["layer"] = 1;
    return part;
  };
  // ---- the back, seen through the windows
  r.Poly("interior", "body", {{0.95f, belt}, {0.35f, roof}, {-1.05f, roof}, {-1.42f, belt}}, "interior", true, "");
  r.Part("seat_front", "body", "roundRect", -0.34f, 0.55f, 0.17f, 0.62f, -6, "seatCol", true, "");
  r.Part("seat_rear", "body", "roundRect", -1.1f, 0.55f, 0.17f, 0.62f, -6, "seatCol", true, "");
  // ---- the front
  std::vector<V2> lower = {{-1.6f, 0.02f}};
  // Adds nine points of a half circle over a wheel, from its rear to its front in steps of 22.5
  // degrees. The radius of 0.37 leaves 0.07 round a wheel of 0.3. The outline is traced in one
  // direction, along the bottom to the front and back over the belt line, so the order of these
  // calls matters.
  auto arch = [&](float cx) {
    const float ar = wr + 0.07f;
    for (int i = 0; i <= 8; ++i) {
      float a = Rad(180.0f - 22.5f * float(i));
      lower.push_back({cx + std::cos(a) * ar, std::sin(a) * ar});
    }
  };
  arch(-1.0f);
  lower.push_back({-0.6f, sill});
  lower.push_back({0.6f, sill});
  arch(1.0f);
  for (V2 v : std::vector<V2>{{1.64f, 0.02f}, {1.66f, 0.42f}, {1.55f, 0.58f}, {0.9f, belt + 0.02f}, {-1.35f, belt}, {-1.6f, 0.5f}})
    lower.push_back(v);
  layer1(r.Poly("body", "body", lower, "paint"));
  // One outline goes round the roof from the outside and comes back along the inner edges, past
  // the pillar between -0.47 and -0.35, which leaves both windows open. The panes below repeat
  // these corners, so move them together.
  layer1(r.Poly("frame", "body", {{0.95f, belt}, {0.35f, roof}, {-1.05f, roof}, {-1.42f, belt}, {-1.27f, belt}, {-0.97f, top},
                                  {-0.47f, top}, {-0.47f, belt}, {-0.35f, belt}, {-0.35f, top}, {0.28f, top}, {0.8f, belt}},
                 "paint"));
  // The palette slot set by Poly is replaced at once by a colour of its own with low opacity, so a
  // skin's palette does not reach the glass.
  layer1(r.Poly("window_f", "body", {{-0.35f, belt}, {0.8f, belt}, {0.28f, top}, {-0.35f, top}}, "glass", true, ""))["fill"] = "#bfe6f540";
  layer1(r.Poly("window_b", "body", {{-1.27f, belt}, {-0.47f, belt}, {-0.47f, top}, {-0.97f, top}}, "glass", true, ""))["fill"] = "#bfe6f540";
  layer1(r.Poly("shine", "body", {{0.42f, belt + 0.06f}, {0.55f, belt + 0.06f}, {0.2f, top - 0.06f}, {0.07f, top - 0.06f}}, "", true, ""))["fill"] =
      "#ffffff50";
  layer1(r.Part("stripe", "body", "rect", 0, 0.47f, 3.1f, 0.07f, 0, "paintDark", true, ""));
  layer1(r.Part("door_line", "body", "rect", -0.41f, 0.2f, 0.025f, 0.84f, 0, "paintDark", true, ""));
  layer1(r.Part("handle", "body", "roundRect", -0.2f, 0.54f, 0.16f, 0.045f, 0, "paintDark", true, ""));
  layer1(r.Part("headlight", "body", "ellipse", 1.56f, 0.35f, 0.14f, 0.16f, 0, "light"));
  layer1(r.Part("taillight", "body", "rect", -1.55f, 0.32f, 0.08f, 0.14f, 0, "back"));
  Wheel(r, "wheel_f", wr);
  Wheel(r, "wheel_b", wr);
  // Wheel returns nothing to mark, so its parts get their layer here, by their bone.
  for (json& part : r.parts)
    if (part["bone"] == "wheel_f" || part["bone"] == "wheel_b") layer1(part);
  // Derived bounds would come from the bones, which end at the wheels' centres at 1.0, and would
  // reach only 1.6 to each side, while the body goes to 1.66.
  r.bounds = {-1.9f, -0.1f, 3.8f, 1.8f};
  r.skins["default"] = json::object();
  r.skins["blue"] = {{"palette", {{"paint", "#2f6fd0"}, {"paintDark", "#2456a3"}}}};
  r.skins["yellow"] = {{"palette", {{"paint", "#f0c030"}, {"paintDark", "#c89a1c"}}}};
  Emit(r, Sampled("Car_Idle", 0.3f, 6, [](float ph) { return Pose{{"hip.y", 0.012f * S(ph)}, {"body", 0.4f * S(ph, 0.25f)}}; }), nullptr, "body");
  // A negative turn is clockwise, which rolls the wheel towards +x. One turn takes the whole loop,
  // so the eight samples are 45 degrees apart.
  Emit(r, Sampled("Ride_Car", 0.4f, 8, [](float ph) {
    return Pose{{"hip.y", 0.02f * S(2 * ph)}, {"body", 0.8f * S(ph)}, {"wheel_f", -360 * ph}, {"wheel_b", -360 * ph}};
  }), nullptr, "body");
  // The sampled wheel turn wraps from -330 back to 0 at the loop point; give it the last key.
  r.anims["Ride_Car"]["bones"]["wheel_f"]["rotate"].back()[1] = -360;
  r.anims["Ride_Car"]["bones"]["wheel_b"]["rotate"].back()[1] = -360;
  Output("Car", r.Write("Car"));
}

void WriteBike() {
  Rig r(1);
  for (auto [k, v] : std::map<std::string, std::string>{{"outline", "#22201e"}, {"paint", "#2f8f4f"}, {"paintDark", "#236b3b"},
                                                        {"tyre", "#242424"}, {"hub", "#c9cfd6"}, {"metal", "#9aa3ad"},
                                                        {"seatCol", "#2a2a2a"}, {"light", "#ffe27a"}})
    r.palette[k] = v;
  float wr = 0.32f;
  r.AddBone("root", "", 0, 0, 0);
  r.AddBone("body", "root", 0, wr, 0);
  r.AddBone("wheel_f", "root", 0.72f, wr, 0);
  r.AddBone("wheel_b", "root", -0.72f, wr, 0);
  r.AddBone("seat", "body", -0.2f, wr + 0.42f, 0);
  r.Part("fork", "body", "rect", 0.62f, 0.3f, 0.06f, 0.7f, -20, "metal");
  r.Part("exhaust", "body", "roundRect", -0.45f, 0.05f, 0.6f, 0.1f, 8, "metal");
  r.Poly("frame", "body", {{-0.72f, 0.05f}, {-0.2f, 0.3f}, {0.45f, 0.42f}, {0.6f, 0.55f}, {0.2f, 0.12f}, {-0.3f, 0.05f}}, "paintDark");
  r.Poly("tank", "body", {{-0.15f, 0.3f}, {0.45f, 0.35f}, {0.5f, 0.58f}, {0.05f, 0.6f}}, "paint");
  r.Part("seat", "body", "roundRect", -0.28f, 0.38f, 0.42f, 0.1f, 0, "seatCol");
  r.Part("handlebar", "body", "rect", 0.6f, 0.72f, 0.22f, 0.05f, 30, "metal");
  r.Part("lamp", "body", "ellipse", 0.72f, 0.55f, 0.1f, 0.12f, 0, "light");
  Wheel(r, "wheel_f", wr);
  Wheel(r, "wheel_b", wr);
  r.skins["default"] = json::object();
  r.skins["red"] = {{"palette", {{"paint", "#d8332b"}, {"paintDark", "#a82520"}}}};
  Emit(r, Sampled("Bike_Idle", 0.3f, 6, [](float ph) { return Pose{{"hip.y", 0.008f * S(ph)}}; }), nullptr, "body");
  Emit(r, Sampled("Ride_Bike", 0.35f, 8, [](float ph) {
    return Pose{{"hip.y", 0.015f * S(2 * ph)}, {"body", 1.0f * S(ph)}, {"wheel_f", -360 * ph}, {"wheel_b", -360 * ph}};
  }), nullptr, "body");
  // The last sample is taken at phase 0, so the wheel's last key would be 0 after -315 and the
  // wheel would spin back within an eighth of the loop. Index 1 of a key is its angle; -360
  // completes the turn and looks the same as the 0 the loop starts from.
  r.anims["Ride_Bike"]["bones"]["wheel_f"]["rotate"].back()[1] = -360;
  r.anims["Ride_Bike"]["bones"]["wheel_b"]["rotate"].back()[1] = -360;
  Output("Motorbike", r.Write("Motorbike"));
}

void WriteHand() {
  Rig r(1);
  for (auto [k, v] : std::map<std::string, std::string>{{"outline", "#3a2a22"}, {"skin", "#ffd9b8"}, {"skinDark", "#eebd98"},
                                                        {"ring", "#ffffff"}, {"cuff", "#4a78c8"}})
    r.palette[k] = v;
  // The fingertip is the origin: the hand hangs below-right of the point it touches.
  r.AddBone("root", "", 0, 0, 0);
  // The ripple hangs from the root, so it stays on the touched point and keeps its own size while
  // the hand moves and shrinks.
  r.AddBone("ripple", "root", 0, 0, 0);
  r.AddBone("hand", "root", 0, 0, 0);
  r.Part("ripple", "ripple", "ellipse", 0, 0, 0.5f, 0.5f, 0, "", false, "ring");
  // Shifted left so the fingertip (up-right end of the finger) is the origin.
  const float dx = -0.22f;
  r.Part("cuff", "hand", "roundRect", 0.52f + dx, -0.78f, 0.34f, 0.26f, -35, "cuff");
  r.Part("palm", "hand", "roundRect", 0.32f + dx, -0.5f, 0.42f, 0.46f, -35, "skin");
  r.Part("thumb", "hand", "roundRect", 0.1f + dx, -0.48f, 0.12f, 0.3f, 20, "skinDark");
  r.Part("finger", "hand", "roundRect", 0.1f + dx, -0.18f, 0.13f, 0.42f, -35, "skin");
  for (int i = 0; i < 3; ++i)
    r.Part("knuckle" + std::to_string(i), "hand", "ellipse", 0.28f + i * 0.07f + dx, -0.32f - i * 0.06f, 0.13f, 0.13f, 0, "skinDark");
  r.bounds = {-0.9f, -1.1f, 1.8f, 1.5f};
  r.skins["default"] = json::object();
  Anim touch = Keyed("Touch", 0.8f, {{0, {}}, {0.25f, {{"hip.y", -0.08f}}}, {0.45f, {}}, {0.8f, {}}});
  // The touch lifts the hand a little off and pushes it back; the ripple spreads from the tip.
  touch.scale["hand"] = {{0.0f, 1.0f, 1.0f}, {0.25f, 0.92f, 0.92f}, {0.45f, 1.0f, 1.0f}, {0.8f, 1.0f, 1.0f}};
  // Scale is keyed by bone, Show and Tint by part; here both are called ripple. It grows from 0.3
  // to 1.6 between 0.25 and 0.7 s, is transparent by 0.7 and hidden at 0.72, so the return to the
  // small size when the motion repeats is not seen.
  touch.scale["ripple"] = {{0.0f, 0.3f, 0.3f}, {0.25f, 0.3f, 0.3f}, {0.7f, 1.6f, 1.6f}, {0.8f, 1.6f, 1.6f}};
  touch.Show("ripple", {{0, false}, {0.25f, true}, {0.72f, false}});
  touch.Tint("ripple", {{0, "#ffffffff"}, {0.25f, "#ffffffff"}, {0.7f, "#ffffff00"}});
  Emit(r, touch, nullptr, "hand");
  Emit(r, Sampled("Idle", 1.2f, 8, [](float ph) { return Pose{{"hip.y", 0.04f * S(ph)}, {"hand", 2 * S(ph)}}; }), nullptr, "hand");
  Output("HandGuide", r.Write("HandGuide"));
}

// ---------------------------------------------------------------- the kinds

using Names = std::vector<std::string>;

// Lists left empty are not written. The palette needs only the slots that differ from the kind's,
// and `show` and `hide` name the accessories that differ.
json Skin(std::map<std::string, std::string> pal, Names show = {}, Names hide = {}) {
  json s = json::object();
  if (!pal.empty()) s["palette"] = pal;
  if (!show.empty()) s["show"] = show;
  if (!hide.empty()) s["hide"] = hide;
  return s;
}

// Each block makes one kind. Their order is the order of --list and of the output, and it decides
// the name of a shared animation set, which is that of the first kind using it; moving a block can
// rename a file.
std::vector<Humanoid> Humanoids() {
  std::vector<Humanoid> k;
  const Names swordNames = {"Climb", "Hand_Up", "Kneel", "Kneel_Start", "Idle", "Run", "Walk", "Slash", "Dead", "Fall",
                            "Jump_Up", "Jump_Down", "Jump_End", "Jump_Start", "Win"};
  Body giant;
  giant.s = 1.55f;
  giant.torsoW = 0.44f;
  giant.belly = 0.08f;
  giant.limbW = 0.13f;
  giant.legW = 0.15f;
  // Copied from the giant, so it keeps the belly of 0.08 and whatever else is not set here; the
  // golem is copied from it in turn.
  Body bulky = giant;
  bulky.s = 1.3f;
  bulky.torsoW = 0.5f;
  bulky.limbW = 0.16f;
  bulky.legW = 0.17f;
  bulky.head = 0.16f;
  bulky.handR = 0.09f;
  Body slim;
  slim.torsoW = 0.3f;
  slim.limbW = 0.095f;
  slim.legW = 0.11f;
  Body small = slim;
  small.s = 0.9f;

  {
    Humanoid h{"HumanNormal"};
    h.names = {"Command", "Idle", "Idle_Hold_Mirror", "Idle_SitDown", "Run", "Run_Scare", "Run_With_Gun", "Walk", "Walk_Hurt",
               "Walk_Back", "Walk_Push", "Slash", "Dead", "Fall", "Jump_Up", "Jump_Down", "Jump_End", "Jump_Start",
               "BalanceWalk", "Bend_Down", "Hand_Up", "Kick", "Fire", "Scare", "Win", "Drink_Beer", "Drink_SoftDrink",
               "Eat_Meat", "Pick_Up", "Press_Button", "Ride_Bike", "Ride_Car", "Smoke", "Typing", "Fire_Laser",
               "Fire_Laser_End", "Fire_Laser_Start", "Ride Horse", "Sit_Down", "Kiss"};
    h.skins["red"] = Skin({{"shirt", "#c83c3c"}, {"shirtDark", "#9e2f2f"}, {"sleeve", "#c83c3c"}, {"sleeveDark", "#9e2f2f"}, {"hair", "#22190f"}});
    h.skins["green"] = Skin({{"shirt", "#4f9d4a"}, {"shirtDark", "#3d7b39"}, {"sleeve", "#4f9d4a"}, {"sleeveDark", "#3d7b39"},
                             {"pants", "#6b5340"}, {"pantsDark", "#54412f"}, {"hair", "#d9a441"}});
    h.skins["old"] = Skin({{"shirt", "#8a7a64"}, {"shirtDark", "#6e614f"}, {"sleeve", "#8a7a64"}, {"sleeveDark", "#6e614f"},
                           {"hair", "#d8d8d8"}, {"beard", "#e6e6e6"}},
                          {"beard"});
    h.skins["suit"] = Skin({{"shirt", "#2b2f3a"}, {"shirtDark", "#1f222a"}, {"sleeve", "#2b2f3a"}, {"sleeveDark", "#1f222a"},
                            {"pants", "#2b2f3a"}, {"pantsDark", "#1f222a"}, {"belt", "#2b2f3a"}, {"hair", "#111111"}});
    h.skins["dark"] = Skin({{"skin", "#8d5a3b"}, {"skinDark", "#754a30"}, {"shirt", "#e0a030"}, {"shirtDark", "#b88325"},
                            {"sleeve", "#e0a030"}, {"sleeveDark", "#b88325"}, {"hair", "#151010"}});
    h.skins["blue"] = Skin({{"shirt", "#3f7fd0"}, {"shirtDark", "#3166a8"}, {"sleeve", "#3f7fd0"}, {"sleeveDark", "#3166a8"},
                            {"pants", "#3a3a44"}, {"pantsDark", "#2c2c34"}, {"hair", "#7a4a22"}});
    h.skins["orange"] = Skin({{"shirt", "#ee8a2e"}, {"shirtDark", "#c46f22"}, {"sleeve", "#ee8a2e"}, {"sleeveDark", "#c46f22"},
                              {"hair", "#b8322a"}});
    // Same body as the man. The shirt takes the dress's colours so it blends in with the bodice,
    // and the sleeves take the skin's, which makes the arms bare. Naming the dress brings the
    // skirt halves along.
    h.skins["woman"] = Skin({{"hair", "#6b3a1e"}, {"dress", "#d86aa0"}, {"dressDark", "#b95587"}, {"shirt", "#d86aa0"},
                             {"shirtDark", "#b95587"}, {"sleeve", "#f1c7a1"}, {"sleeveDark", "#d9a985"}, {"mouth", "#d0344a"}},
                            {"hair_long", "dress"});
    h.skins["woman2"] = Skin({{"hair", "#e8c35a"}, {"dress", "#4fa3d8"}, {"dressDark", "#3c84b3"}, {"shirt", "#4fa3d8"},
                              {"shirtDark", "#3c84b3"}, {"sleeve", "#f1c7a1"}, {"sleeveDark", "#d9a985"}, {"mouth", "#d0344a"}},
                             {"hair_long", "dress"});
    k.push_back(h);
  }
  {
    Humanoid h{"HumanPrincess", slim};
    h.names = {"BalanceWalk", "Dead", "Fall", "Idle", "Kick", "Ride Horse", "Run", "Scare", "Walk", "Win", "Sit_Down", "Kiss",
               "Ride_Bike", "Ride_Car", "Pick_Up", "Walk_Back", "Jump_Start", "Jump_Up", "Jump_Down", "Bend_Down", "Hand_Up"};
    h.palette = {{"hair", "#f2cf5b"}, {"dress", "#f07ab8"}, {"dressDark", "#cc5f98"}, {"shirt", "#f07ab8"}, {"shirtDark", "#cc5f98"},
                 {"sleeve", "#f7c6de"}, {"sleeveDark", "#e0a9c4"}, {"mouth", "#d0344a"}, {"shoe", "#c2457e"}};
    h.show = {"hair_long", "dress", "tiara"};
    // Modern girls of the love story: no tiara.
    h.skins["modern"] = Skin({{"hair", "#6b3a1e"}, {"dress", "#e04f5f"}, {"dressDark", "#b83e4c"}, {"shirt", "#e04f5f"},
                              {"shirtDark", "#b83e4c"}, {"shoe", "#8e2c38"}},
                             {}, {"tiara"});
    h.skins["modern2"] = Skin({{"hair", "#1e1a18"}, {"dress", "#8a5cc8"}, {"dressDark", "#6e47a3"}, {"shirt", "#8a5cc8"},
                               {"shirtDark", "#6e47a3"}, {"shoe", "#4f3478"}},
                              {}, {"tiara"});
    h.skins["modern3"] = Skin({{"hair", "#e8c35a"}, {"dress", "#3fb38a"}, {"dressDark", "#2f8f6d"}, {"shirt", "#3fb38a"},
                               {"shirtDark", "#2f8f6d"}, {"shoe", "#24694f"}},
                              {}, {"tiara"});
    k.push_back(h);
  }
  {
    Humanoid h{"HumanKing"};
    h.names = {"Dead", "Fall", "Idle", "Ride Horse", "Ride HorseandCommand", "Run", "Run_Scare", "Scare", "Walk", "Walk_Hurt",
               "Win", "Drink_Beer", "Drink_SoffDrink", "Eat_Meat", "Bend_Down", "Hand_Up", "Attack", "Kick", "Look After"};
    // The names on the left are the ones the animations are written under, letter for letter; the
    // right side gives the library motion behind them.
    h.aliases = {{"Ride HorseandCommand", "Ride Horse_To_Command"}, {"Drink_SoffDrink", "Drink_SoftDrink"}};
    h.attack = Attack::Slash;
    h.body.belly = 0.1f;
    h.palette = {{"shirt", "#8e2a8e"}, {"shirtDark", "#6f1f6f"}, {"sleeve", "#8e2a8e"}, {"sleeveDark", "#6f1f6f"}, {"cape", "#c0302c"},
                 {"capeDark", "#962520"}, {"hair", "#7a4a26"}, {"beard", "#7a4a26"}, {"belt", "#f2c230"}, {"pants", "#5a2f5a"},
                 {"pantsDark", "#472547"}};
    h.show = {"cape", "crown", "beard"};
    k.push_back(h);
  }
  {
    Humanoid h{"ElfKing", slim};
    h.names = {"Dead", "Fall", "Idle", "Ride Horse", "Ride Horse_To_Command", "Run", "Scare", "Walk", "Win"};
    h.attack = Attack::Slash;
    h.palette = {{"skin", "#f4dcc0"}, {"skinDark", "#e0c4a6"}, {"shirt", "#2f7d4a"}, {"shirtDark", "#25623a"}, {"sleeve", "#2f7d4a"},
                 {"sleeveDark", "#25623a"}, {"cape", "#d9d2b0"}, {"capeDark", "#b8b08e"}, {"hair", "#e8e0c8"}, {"gold", "#d6dde6"},
                 {"pants", "#3d5a3a"}, {"pantsDark", "#2f472d"}};
    h.show = {"ear_elf", "cape", "crown", "hair_long"};
    k.push_back(h);
  }
  {
    Humanoid h{"ElfNormal", slim};
    h.names = {"Dead", "Fall", "Idle", "Run", "Scare", "Walk", "Win", "Kick"};
    h.palette = {{"skin", "#f4dcc0"}, {"skinDark", "#e0c4a6"}, {"shirt", "#5aa05a"}, {"shirtDark", "#468046"}, {"sleeve", "#5aa05a"},
                 {"sleeveDark", "#468046"}, {"hair", "#e6c870"}, {"pants", "#6a5a3a"}, {"pantsDark", "#54472d"}};
    h.show = {"ear_elf", "hood"};
    // The hood is filled from the slot leaf, so it has to be recoloured along with the shirt.
    h.skins["blue"] = Skin({{"shirt", "#4a86b8"}, {"shirtDark", "#3a6a92"}, {"sleeve", "#4a86b8"}, {"sleeveDark", "#3a6a92"}, {"leaf", "#2d5d86"}});
    k.push_back(h);
  }
  {
    Humanoid h{"ElfWoman", slim};
    h.names = {"Dead", "Fall", "Idle", "Run", "Scare", "Walk", "Win"};
    h.palette = {{"skin", "#f4dcc0"}, {"skinDark", "#e0c4a6"}, {"hair", "#f0e0a0"}, {"dress", "#8fd08a"}, {"dressDark", "#72b06d"},
                 {"shirt", "#8fd08a"}, {"shirtDark", "#72b06d"}, {"sleeve", "#f4dcc0"}, {"sleeveDark", "#e0c4a6"}, {"mouth", "#d0344a"}};
    h.show = {"ear_elf", "hair_long", "dress"};
    h.skins["violet"] = Skin({{"dress", "#b48ad8"}, {"dressDark", "#9470b5"}, {"shirt", "#b48ad8"}, {"shirtDark", "#9470b5"}, {"hair", "#c8a060"}});
    k.push_back(h);
  }
  {
    Humanoid h{"Emissary"};
    h.names = {"Dead", "Fall", "Idle", "Run", "Walk", "Win", "Command"};
    // The tall hat is filled from the slot cape, so this yellow colours the hat; the kind shows no
    // cape.
    h.palette = {{"dress", "#3f4fa8"}, {"dressDark", "#323f86"}, {"shirt", "#3f4fa8"}, {"shirtDark", "#323f86"}, {"sleeve", "#3f4fa8"},
                 {"sleeveDark", "#323f86"}, {"cape", "#e0b030"}, {"beard", "#3b2a20"}, {"hair", "#3b2a20"}};
    h.show = {"robe", "hat_tall", "beard"};
    k.push_back(h);
  }
  {
    // Heavy stone men, a head taller than a man and twice as broad.
    Body stone = bulky;
    stone.s = 1.45f;
    stone.torsoW = 0.6f;
    stone.belly = 0.06f;
    stone.limbW = 0.2f;
    stone.legW = 0.21f;
    stone.handR = 0.11f;
    stone.head = 0.15f;
    stone.neck = 0.02f;
    Humanoid h{"Golem", stone};
    // The stones take the sleeve, skin, pants and shirt slots of what they cover, so the white and
    // black skins recolour them too.
    h.rocky = true;
    h.names = {"Dead", "Fall", "Idle", "Run", "Scare", "Walk", "Win", "Attack"};
    h.palette = {{"skin", "#8d8f94"}, {"skinDark", "#6e7075"}, {"shirt", "#9a9ca2"}, {"shirtDark", "#7a7c82"}, {"sleeve", "#9a9ca2"},
                 {"sleeveDark", "#7a7c82"}, {"pants", "#85878d"}, {"pantsDark", "#6a6c72"}, {"shoe", "#6a6c72"}, {"shoeDark", "#55575c"},
                 {"eye", "#7fe0ff"}, {"pupil", "#e8fbff"}, {"belt", "#6a6c72"}, {"mouth", "#3a3c40"}, {"hair", "#6a6c72"}};
    h.skins["white"] = Skin({{"skin", "#e4e2dc"}, {"skinDark", "#c4c2bc"}, {"shirt", "#eeece6"}, {"shirtDark", "#cfcdc7"},
                             {"sleeve", "#eeece6"}, {"sleeveDark", "#cfcdc7"}, {"pants", "#dcdad4"}, {"pantsDark", "#bdbbb5"},
                             {"eye", "#6fb8ff"}});
    h.skins["black"] = Skin({{"skin", "#3a3a40"}, {"skinDark", "#2a2a30"}, {"shirt", "#44444c"}, {"shirtDark", "#33333a"},
                             {"sleeve", "#44444c"}, {"sleeveDark", "#33333a"}, {"pants", "#3c3c44"}, {"pantsDark", "#2c2c33"},
                             {"eye", "#ff5a3a"}, {"pupil", "#ffe0a0"}});
    h.show = {};
    k.push_back(h);
  }
  {
    Body b = small;
    b.hunch = 22;
    b.head = 0.2f;
    b.torsoW = 0.24f;
    b.limbW = 0.075f;
    b.legW = 0.085f;
    Humanoid h{"Gollum", b};
    h.names = {"Command", "Idle", "Run", "Walk", "Dead", "Fall", "Kick", "Scare", "Win", "Look After"};
    // Shirt, sleeves and trousers take the skin's colours, so the body looks bare but for the belt
    // and the loincloth, which is filled from the slot cloth.
    h.palette = {{"skin", "#c9c6a8"}, {"skinDark", "#aeab8e"}, {"shirt", "#c9c6a8"}, {"shirtDark", "#aeab8e"}, {"sleeve", "#c9c6a8"},
                 {"sleeveDark", "#aeab8e"}, {"pants", "#c9c6a8"}, {"pantsDark", "#aeab8e"}, {"shoe", "#aeab8e"}, {"shoeDark", "#96937a"},
                 {"hair", "#5a5a48"}, {"belt", "#6b5a3a"}, {"cloth", "#7a6a48"}, {"eye", "#dfe8ff"}, {"pupil", "#3a5fd0"}};
    h.show = {"loincloth"};
    k.push_back(h);
  }
  {
    Humanoid h{"HumanGiant", giant};
    h.names = {"Idle", "Run", "Walk", "Attack", "Dead", "Fall", "HandUp_Run", "Win", "Jump_Up", "Jump_Down", "Jump_End", "Jump_Start"};
    h.palette = {{"skin", "#e2a77c"}, {"skinDark", "#c98f66"}, {"shirt", "#8a5a30"}, {"shirtDark", "#6e4726"}, {"sleeve", "#e2a77c"},
                 {"sleeveDark", "#c98f66"}, {"pants", "#5a4a3a"}, {"pantsDark", "#46392c"}, {"hair", "#2a1a10"}, {"beard", "#2a1a10"}};
    h.show = {"beard"};
    k.push_back(h);
  }
  // Takes a copy, replaces its whole palette and adds the armour to its show list, leaving name,
  // motions and attack as they were. A kind's own colours must therefore be set after the call, as
  // the two kings do with bronze and crest; set before, they would be lost.
  auto spartan = [](Humanoid h) {
    h.palette = {{"shirt", "#c4302b"}, {"shirtDark", "#9c2622"}, {"sleeve", "#f1c7a1"}, {"sleeveDark", "#d9a985"}, {"cape", "#c4302b"},
                 {"capeDark", "#9c2622"}, {"bronze", "#d09440"}, {"crest", "#c4302b"}, {"pants", "#f1c7a1"}, {"pantsDark", "#d9a985"},
                 {"shoe", "#7a4a26"}, {"shoeDark", "#5e391d"}, {"beard", "#3b2414"}, {"hair", "#3b2414"}, {"belt", "#7a4a26"}};
    for (const char* p : {"cape", "helmet", "helmet_guard", "crest", "armor", "skirt_armor"}) h.show.push_back(p);
    return h;
  };
  {
    Humanoid h{"HumanKingSparta"};
    h.names = {"Kick", "Command", "Kneel", "Kneel_Start", "Dead", "Fall", "Idle", "Walk", "Run", "Win"};
    h = spartan(h);
    h.palette["bronze"] = "#f2c230";
    h.palette["crest"] = "#7a2ab0";
    h.show.push_back("beard");
    k.push_back(h);
  }
  {
    Humanoid h{"HumanNormalSparta"};
    h.names = {"Command", "Idle", "Run", "Run_Carry", "Walk", "Walk_Back", "Walk_Hurt", "Slash", "Dead", "Fall", "Jump_Up",
               "Jump_Down", "Jump_End", "Jump_Start", "BalanceWalk", "Bend_Down", "Hand_Up", "Kick", "Scare", "Win"};
    h = spartan(h);
    k.push_back(h);
  }
  {
    Humanoid h{"HumanQueenSparta", slim};
    h.names = {"Idle", "Run", "Walk", "Win"};
    h.palette = {{"hair", "#3a2214"}, {"dress", "#f2efe6"}, {"dressDark", "#d6d2c6"}, {"shirt", "#f2efe6"}, {"shirtDark", "#d6d2c6"},
                 {"sleeve", "#f1c7a1"}, {"sleeveDark", "#d9a985"}, {"mouth", "#d0344a"}, {"cape", "#c4302b"}};
    h.show = {"hair_long", "robe", "tiara"};
    k.push_back(h);
  }
  {
    Humanoid h{"HumanPunchMan"};
    h.names = {"Idle", "Run", "Walk", "Punch", "Dead", "Fall", "Hand_Up", "Win"};
    h.attack = Attack::Punch;
    // The bare chest comes from giving shirt and sleeve the skin's colours; crest is the headband
    // here.
    h.palette = {{"shirt", "#f1c7a1"}, {"shirtDark", "#d9a985"}, {"sleeve", "#f1c7a1"}, {"sleeveDark", "#d9a985"}, {"pants", "#d83030"},
                 {"pantsDark", "#b02525"}, {"belt", "#f2f2f2"}, {"hair", "#1a1a1a"}, {"crest", "#f2f2f2"}};
    h.show = {"glove_l", "glove_r", "headband"};
    k.push_back(h);
  }
  {
    Humanoid h{"HumanSword"};
    h.names = {"Idle", "Run", "Walk", "Slash", "Dead", "Fall", "Jump_Up", "Jump_Down", "Jump_End", "Jump_Start", "Win", "Hand_Up", "Scare"};
    h.attack = Attack::Slash;
    h.palette = {{"shirt", "#6a7380"}, {"shirtDark", "#555c66"}, {"sleeve", "#6a7380"}, {"sleeveDark", "#555c66"}, {"pants", "#3a3f48"},
                 {"pantsDark", "#2d3138"}, {"crest", "#2f6fd0"}, {"hair", "#2a1a10"}};
    h.show = {"sword_blade", "sword_guard", "headband"};
    h.skins["red"] = Skin({{"crest", "#d03030"}, {"shirt", "#8a4a3a"}, {"shirtDark", "#6e3a2e"}, {"sleeve", "#8a4a3a"}, {"sleeveDark", "#6e3a2e"}});
    h.skins["green"] = Skin({{"crest", "#3aa040"}, {"shirt", "#4a6a4a"}, {"shirtDark", "#3a543a"}, {"sleeve", "#4a6a4a"}, {"sleeveDark", "#3a543a"}});
    h.skins["gold"] = Skin({{"crest", "#f2c230"}, {"shirt", "#7a6a3a"}, {"shirtDark", "#60532d"}, {"sleeve", "#7a6a3a"}, {"sleeveDark", "#60532d"},
                            {"hair", "#d9a441"}});
    k.push_back(h);
  }
  {
    Humanoid h{"HumanSwordPersian"};
    h.names = swordNames;
    h.attack = Attack::Slash;
    h.palette = {{"shirt", "#6a2a8a"}, {"shirtDark", "#53206c"}, {"sleeve", "#6a2a8a"}, {"sleeveDark", "#53206c"}, {"pants", "#e8e2d0"},
                 {"pantsDark", "#c9c3b1"}, {"cloth", "#f2efe6"}, {"skin", "#d9a57a"}, {"skinDark", "#c08c62"}, {"beard", "#1a1410"},
                 {"hair", "#1a1410"}, {"belt", "#f2c230"}};
    h.show = {"scimitar", "turban", "turban_gem", "beard"};
    k.push_back(h);
  }
  {
    Humanoid h{"HumanSwordSparta"};
    h.names = swordNames;
    h.attack = Attack::Slash;
    h = spartan(h);
    h.show.push_back("sword_blade");
    h.show.push_back("sword_guard");
    // Swordsmen of one level side by side: the same armour, the crest and cape in other colours.
    auto colours = [](const char* main, const char* dark) {
      return Skin({{"crest", main}, {"cape", main}, {"capeDark", dark}, {"shirt", main}, {"shirtDark", dark}});
    };
    h.skins["blue"] = colours("#3a62b8", "#2d4d92");
    h.skins["green"] = colours("#3f8a3a", "#31702d");
    h.skins["black"] = colours("#3a3a42", "#2a2a30");
    k.push_back(h);
  }
  {
    Body b = giant;
    b.s = 1.4f;
    b.head = 0.22f;
    Humanoid h{"Monter", b};
    h.names = {"Idle", "Run", "Walk", "Attack", "Win", "HandUp_Run", "Fall", "Dead"};
    h.palette = {{"skin", "#5aa04a"}, {"skinDark", "#47823a"}, {"shirt", "#5aa04a"}, {"shirtDark", "#47823a"}, {"sleeve", "#5aa04a"},
                 {"sleeveDark", "#47823a"}, {"pants", "#5a3a2a"}, {"pantsDark", "#472e21"}, {"shoe", "#47823a"}, {"shoeDark", "#3a6a2f"},
                 {"eye", "#ffe14a"}, {"pupil", "#c01010"}, {"mouth", "#2a1010"}, {"hair", "#2a4020"}};
    h.show = {"horn", "loincloth"};
    k.push_back(h);
  }
  {
    Humanoid h{"PersianKing"};
    h.names = {"Idle", "Dead", "Sit Down Command"};
    h.body.belly = 0.12f;
    h.palette = {{"shirt", "#e0a820"}, {"shirtDark", "#b88a1a"}, {"sleeve", "#e0a820"}, {"sleeveDark", "#b88a1a"}, {"dress", "#c02a6a"},
                 {"dressDark", "#9a2254"}, {"skin", "#d9a57a"}, {"skinDark", "#c08c62"}, {"beard", "#101010"}, {"hair", "#101010"}};
    h.show = {"robe", "crown", "beard"};
    k.push_back(h);
  }
  {
    Humanoid h{"PersianSlave", slim};
    h.names = {"Idle", "Idle2", "Carry", "Walk"};
    h.palette = {{"skin", "#b57a52"}, {"skinDark", "#9a6542"}, {"shirt", "#b57a52"}, {"shirtDark", "#9a6542"}, {"sleeve", "#b57a52"},
                 {"sleeveDark", "#9a6542"}, {"pants", "#b57a52"}, {"pantsDark", "#9a6542"}, {"cloth", "#e8e2d0"}, {"hair", "#b57a52"},
                 {"belt", "#8a6a4a"}, {"shoe", "#9a6542"}, {"shoeDark", "#845537"}};
    h.show = {"loincloth"};
    k.push_back(h);
  }
  {
    Humanoid h{"ShieldMan"};
    h.names = {"Idle", "Run", "Walk", "Dead", "Fall", "Win", "Scare", "Def", "Run_Scare"};
    h.palette = {{"shirt", "#5a6a7a"}, {"shirtDark", "#485562"}, {"sleeve", "#5a6a7a"}, {"sleeveDark", "#485562"}, {"bronze", "#9aa3ad"}};
    h.show = {"shield", "shield_band", "shield_boss", "helmet"};
    k.push_back(h);
  }
  {
    Humanoid h{"HumanBow", slim};
    h.names = {"Idle", "Run", "Walk", "Bow_Attack", "Dead", "Fall", "Win"};
    h.palette = {{"shirt", "#3e7b3a"}, {"shirtDark", "#30602d"}, {"sleeve", "#3e7b3a"}, {"sleeveDark", "#30602d"}, {"pants", "#6a5a3a"},
                 {"pantsDark", "#54472d"}, {"leaf", "#2f5f2c"}, {"hair", "#8a5a2a"}};
    h.show = {"bow", "bow_string", "quiver", "hood"};
    // The Persian king's archers: a turban and a beard instead of the hood.
    const std::map<std::string, std::string> persian = {{"pants", "#e8e2d0"}, {"pantsDark", "#c9c3b1"}, {"skin", "#d9a57a"},
                                                       {"skinDark", "#c08c62"}, {"beard", "#1a1410"}, {"hair", "#1a1410"}};
    auto persianSkin = [&](const char* shirt, const char* shirtDark, const char* cloth) {
      std::map<std::string, std::string> pal = persian;
      // insert leaves a key that is already there untouched, so the colours of `persian` would win
      // over these if both named the same slot; as they stand, the two lists do not overlap.
      pal.insert({{"shirt", shirt}, {"shirtDark", shirtDark}, {"sleeve", shirt}, {"sleeveDark", shirtDark}, {"cloth", cloth}});
      return Skin(pal, {"turban", "turban_gem", "beard"}, {"hood"});
    };
    h.skins["persian"] = persianSkin("#6a2a8a", "#53206c", "#f2efe6");
    h.skins["persianRed"] = persianSkin("#b04a2a", "#8c3b21", "#e0d070");
    k.push_back(h);
  }
  {
    Humanoid h{"HumanSpearSparta"};
    h.names = {"Idle", "Run", "Walk", "Attack", "Dead", "Fall", "Kneel", "Kneel_Start", "Win"};
    h.attack = Attack::Throw;
    h = spartan(h);
    h.show.push_back("spear");
    h.show.push_back("spear_head");
    k.push_back(h);
  }
  {
    Humanoid h{"SpartaKingSpear"};
    h.names = {"Idle", "Run", "Walk", "Attack", "Dead", "Fall", "Kneel", "Kneel_Start", "Win"};
    h.attack = Attack::Throw;
    h = spartan(h);
    h.palette["bronze"] = "#f2c230";
    h.palette["crest"] = "#7a2ab0";
    h.show.push_back("spear");
    h.show.push_back("spear_head");
    h.show.push_back("beard");
    k.push_back(h);
  }
  {
    Humanoid h{"HumanGun"};
    h.names = {"Idle", "Run", "Walk", "Fire", "Dead", "Fall", "Win"};
    h.palette = {{"shirt", "#1f2228"}, {"shirtDark", "#16181d"}, {"sleeve", "#1f2228"}, {"sleeveDark", "#16181d"}, {"pants", "#1f2228"},
                 {"pantsDark", "#16181d"}, {"hair", "#0e0e0e"}, {"belt", "#0e0e0e"}};
    h.show = {"gun", "shades"};
    k.push_back(h);
  }
  {
    Humanoid h{"PersianBomb"};
    h.names = {"Command", "Idle", "Run", "Walk", "Dead", "Fall", "Attack", "Win"};
    h.attack = Attack::ThrowBomb;
    h.palette = {{"shirt", "#b04a2a"}, {"shirtDark", "#8c3b21"}, {"sleeve", "#b04a2a"}, {"sleeveDark", "#8c3b21"}, {"pants", "#e8e2d0"},
                 {"pantsDark", "#c9c3b1"}, {"cloth", "#e0d070"}, {"skin", "#d9a57a"}, {"skinDark", "#c08c62"}, {"beard", "#1a1410"}};
    h.show = {"turban", "beard"};
    k.push_back(h);
  }
  return k;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: figuregen OUTPUT_ASSETS_DIR | --list\n");
    return 2;
  }
  std::vector<Humanoid> humans = Humanoids();
  // Braces fill the name and the scale, the first two members; the rest keep Beast's defaults
  // unless set below.
  Beast horse{"Horse", 1.1f};
  horse.legUpper = 0.42f;
  horse.legLower = 0.42f;
  horse.bodyLen = 1.35f;
  horse.bodyH = 0.55f;
  horse.neckLen = 0.55f;
  horse.neckRot = 55;
  horse.headLen = 0.55f;
  horse.mane = true;
  horse.hooves = true;
  horse.tailRot = 235;
  horse.palette = {{"fur", "#a8703e"}, {"furDark", "#8a5a30"}, {"furLight", "#c08a56"}, {"mane", "#3a2414"}};
  Beast wolf{"Wolf", 0.85f};
  wolf.bodyLen = 1.1f;
  wolf.bodyH = 0.42f;
  wolf.neckLen = 0.3f;
  wolf.neckRot = 35;
  wolf.headLen = 0.5f;
  wolf.headH = 0.26f;
  wolf.tailRot = 200;
  wolf.tailLen = 0.7f;
  wolf.palette = {{"fur", "#7d838c"}, {"furDark", "#5f646c"}, {"furLight", "#b9bec4"}, {"eye", "#ffd84a"}};
  Beast dragon{"Dragon", 1.35f};
  dragon.bodyLen = 1.4f;
  dragon.bodyH = 0.6f;
  dragon.neckLen = 0.75f;
  dragon.neckRot = 55;
  dragon.headLen = 0.6f;
  dragon.headH = 0.3f;
  dragon.tailLen = 1.2f;
  dragon.tailRot = 195;
  dragon.wings = true;
  dragon.spikes = true;
  dragon.ears = false;
  dragon.palette = {{"fur", "#3f8f4a"}, {"furDark", "#2f6f38"}, {"furLight", "#d8c870"}, {"eye", "#ffd84a"}};
  std::vector<std::pair<Beast, Names>> beasts = {
      {horse, {"Idle", "Walk", "Run", "Dead", "Fall"}},
      {wolf, {"Idle", "Walk", "Run", "Dead", "Fall", "Jump", "Attack1", "Attack2_Loop", "Win"}},
      {dragon, {"Idle", "Walk", "Dead", "Fall", "Fly", "Fly_Attack", "Fly_End", "Fly_Start", "Ground_Attack", "Ground_Attack_End",
                "Ground_Start"}}};
  if (std::string(argv[1]) == "--list") {
    for (auto& h : humans) std::printf("%s\n", h.kind.c_str());
    for (auto& b : beasts) std::printf("%s\n", b.first.kind.c_str());
    // These five are printed from a fixed text, so a builder added to or renamed in the calls
    // below needs its name changed here as well.
    std::printf("Spider\nSpiderWeb\nCar\nMotorbike\nHandGuide\n");
    return 0;
  }
  std::filesystem::path dir = std::filesystem::path(argv[1]) / "skeletons";
  std::filesystem::create_directories(dir);
  // The builders only fill the list in memory, and the order of the calls is the order of the
  // kinds. WriteAll has to come last, when it can compare the animations of them all; since a
  // builder that meets an unknown name ends the program, such a run leaves the data files of the
  // one before as they were.
  for (auto& h : humans) WriteHumanoid(h);
  for (auto& [b, names] : beasts) WriteBeast(b, names);
  WriteSpider();
  WriteWeb();
  WriteCar();
  WriteBike();
  WriteHand();
  WriteAll(dir);
  return 0;
}
