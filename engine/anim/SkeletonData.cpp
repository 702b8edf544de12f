/*
 * Turns a kind's JSON into an immutable SkeletonData and keeps the result in a process-wide cache.
 * Load finds and parses the file, FromJson builds the object stage by stage, and the small parse
 * helpers throw on bad values so that one catch in FromJson can produce the error text. Names of
 * bones and parts are turned into indices while parsing, so bones must be read before parts, and
 * both before animations. A second cache holds animation sets that several kinds share. Each cache
 * has its own mutex, and Load takes the set cache's mutex while holding the kind cache's.
 */
#include "engine/anim/SkeletonData.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"

namespace engine {

using Json = nlohmann::json;

namespace {

// Parsing throws this with a readable location; FromJson turns it into the error text.
struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An absent key and an explicit null both give the fallback, while a value of another type is an
// error: "x": "3" throws instead of reading as 0.
float Num(const Json& obj, const char* key, float fallback) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  if (!it->is_number()) throw DataError(std::string("'") + key + "' must be a number");
  return it->get<float>();
}

std::string Str(const Json& obj, const char* key, const std::string& fallback = "") {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  if (!it->is_string()) throw DataError(std::string("'") + key + "' must be a string");
  return it->get<std::string>();
}

// A three-element array gets alpha 1, so [1, 0.5, 0] is opaque. A non-numeric element makes the
// JSON library throw its own exception, which FromJson's catch also handles.
Color ParseColor(const Json& v) {
  Color c;
  if (v.is_string()) {
    if (!Color::FromHex(v.get<std::string>().c_str(), c)) throw DataError("bad colour '" + v.get<std::string>() + "'");
    return c;
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    c = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
    return c;
  }
  throw DataError("a colour must be \"#rrggbb[aa]\" or [r, g, b(, a)]");
}

// Gives one of three results: none for an absent or null key, a slot name, or a fixed colour. The
// slot is not looked up here; FromJson checks it against the palette once the whole part is read.
PaintRef ParsePaint(const Json& obj, const char* key, bool required) {
  PaintRef p;
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) {
    if (required) throw DataError(std::string("'") + key + "' is missing");
    p.none = true;
    return p;
  }
  // The leading '#' is what tells a colour from a slot name: "skin" becomes a slot, "#f0c8a0" goes
  // on to ParseColor.
  if (it->is_string() && !it->get<std::string>().empty() && it->get<std::string>()[0] != '#') {
    p.slot = it->get<std::string>();
    return p;
  }
  p.color = ParseColor(*it);
  return p;
}

CurveType ParseCurve(const std::string& s) {
  if (s == "linear") return CurveType::Linear;
  if (s == "smooth") return CurveType::Smooth;
  if (s == "stepped") return CurveType::Stepped;
  throw DataError("unknown curve '" + s + "'");
}

// A key is [t, v...] with an optional trailing curve name.
template <class V, class F>
std::vector<Keyframe<V>> ParseKeys(const Json& arr, size_t valueCount, CurveType fallback, F make) {
  // valueCount is how many numbers follow the time, and make builds the value from the whole key,
  // so it reads from index 1 onwards.
  if (!arr.is_array()) throw DataError("keys must be an array");
  std::vector<Keyframe<V>> keys;
  for (const Json& k : arr) {
    if (!k.is_array() || k.size() < 1 + valueCount) throw DataError("a key must be [time, value...]");
    Keyframe<V> key;
    key.time = k[0].get<float>();
    key.value = make(k);
    key.curve = fallback;
    // For a rotate key valueCount is 1, so in [0.5, 30, "smooth"] the curve name is at index 2.
    // Without a name there, the key keeps the animation's curve.
    if (k.size() > 1 + valueCount && k[1 + valueCount].is_string()) key.curve = ParseCurve(k[1 + valueCount].get<std::string>());
    keys.push_back(key);
  }
  // Keys may be listed in any order in the file. The stable sort keeps keys of equal time in their
  // listed order, so two keys at one time can express a jump.
  std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
  return keys;
}

ShapeKind ParseShape(const std::string& s) {
  if (s == "rect") return ShapeKind::Rect;
  if (s == "roundRect") return ShapeKind::RoundRect;
  if (s == "ellipse") return ShapeKind::Ellipse;
  if (s == "polygon") return ShapeKind::Polygon;
  if (s == "image") return ShapeKind::Image;
  throw DataError("unknown shape '" + s + "'");
}

// The animations of an "animations" object, resolved against a kind's bones and parts.
std::shared_ptr<const std::vector<AnimationData>> ParseAnimations(const Json& anims, const SkeletonData& data,
                                                                 std::string& where) {
  auto out = std::make_shared<std::vector<AnimationData>>();
  // Must be worked out before the loop, which overwrites where with the current animation's name.
  // where is the caller's variable, so after a throw it still names the animation that failed.
  const std::string prefix = where == "animationSet" ? "animationSet/" : "animations/";
  // The JSON library's default object type iterates in key order, so animations are stored sorted
  // by name and not as listed in the file.
  for (auto it = anims.begin(); it != anims.end(); ++it) {
    where = prefix + it.key();
    const Json& a = it.value();
    AnimationData anim;
    anim.name = it.key();
    anim.duration = Num(a, "duration", 0);
    if (anim.duration < 0) throw DataError("negative duration");
    CurveType curve = ParseCurve(Str(a, "curve", "linear"));
    if (auto bt = a.find("bones"); bt != a.end()) {
      for (auto b = bt->begin(); b != bt->end(); ++b) {
        BoneTimeline tl;
        // The timeline keeps the index, not the name, and so fits only skeletons with the same
        // bone order. SharedAnimations builds its cache key around this.
        tl.bone = data.FindBone(b.key());
        if (tl.bone < 0) throw DataError("unknown bone '" + b.key() + "'");
        const Json& t = b.value();
        if (auto r = t.find("rotate"); r != t.end())
          tl.rotate = ParseKeys<float>(*r, 1, curve, [](const Json& k) { return k[1].get<float>(); });
        if (auto r = t.find("translate"); r != t.end())
          tl.translate = ParseKeys<Vec2>(*r, 2, curve, [](const Json& k) { return Vec2{k[1].get<float>(), k[2].get<float>()}; });
        if (auto r = t.find("scale"); r != t.end())
          tl.scale = ParseKeys<Vec2>(*r, 2, curve, [](const Json& k) { return Vec2{k[1].get<float>(), k[2].get<float>()}; });
        anim.bones.push_back(std::move(tl));
      }
    }
    if (auto pt = a.find("parts"); pt != a.end()) {
      for (auto p = pt->begin(); p != pt->end(); ++p) {
        PartTimeline tl;
        tl.part = data.FindPart(p.key());
        if (tl.part < 0) throw DataError("unknown part '" + p.key() + "'");
        const Json& t = p.value();
        // Visibility keys fall back to stepped whatever the animation's own curve is, since a bool
        // has no values in between.
        if (auto r = t.find("visible"); r != t.end())
          tl.visible = ParseKeys<bool>(*r, 1, CurveType::Stepped, [](const Json& k) { return k[1].get<bool>(); });
        if (auto r = t.find("color"); r != t.end())
          tl.color = ParseKeys<Color>(*r, 1, curve, [](const Json& k) { return ParseColor(k[1]); });
        anim.parts.push_back(std::move(tl));
      }
    }
    if (auto ev = a.find("events"); ev != a.end()) {
      for (const Json& e : *ev) {
        EventData event;
        event.time = Num(e, "time", 0);
        event.name = Str(e, "name");
        // The number is read as a float and then cut towards zero, so 2.7 becomes 2.
        event.intValue = static_cast<int>(Num(e, "int", 0));
        event.floatValue = Num(e, "float", 0);
        event.stringValue = Str(e, "string");
        // Both ends are allowed: with a duration of 0.8 an event at 0 or at 0.8 passes and one at
        // 0.81 is refused. A duration of 0 allows events at time 0 only.
        if (event.time < 0 || event.time > anim.duration) throw DataError("event '" + event.name + "' lies outside the animation");
        anim.events.push_back(std::move(event));
      }
      std::stable_sort(anim.events.begin(), anim.events.end(), [](auto& x, auto& y) { return x.time < y.time; });
    }
    out->push_back(std::move(anim));
  }
  return out;
}

// Animation sets that several kinds share live once in skeletons/animations/<set>.json. Parsed
// sets are kept per rig layout (bone and part names in order, which fix the indices the timelines
// hold), so kinds on one rig share one copy in memory too.
struct SetCache {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const std::vector<AnimationData>>> byRig;
};
SetCache& TheSetCache() {
  static SetCache c;
  return c;
}

// Returns the set resolved for this rig, parsing it only on the first request. It needs data's
// bones and parts complete, because both go into the key and into the name lookups.
std::shared_ptr<const std::vector<AnimationData>> SharedAnimations(const std::string& set, const SkeletonData& data) {
  std::string key = set;
  for (const BoneData& b : data.bones()) key += "\n" + b.name;
  // Marks where bones end and parts begin, so rigs that split the same names differently between
  // the two lists get different keys.
  key += "\n|";
  for (const PartData& p : data.parts()) key += "\n" + p.name;
  SetCache& cache = TheSetCache();
  // Held through the parse, so threads asking for the same set at once parse it one time and share
  // the result.
  std::lock_guard lock(cache.mutex);
  if (auto it = cache.byRig.find(key); it != cache.byRig.end()) return it->second;
  auto path = Paths::FindAsset("skeletons/animations/" + set + ".json");
  if (!path) throw DataError("set '" + set + "' not found");
  std::ifstream in(*path);
  // With the last argument false a syntax error gives a discarded value instead of an exception,
  // which the next check tests for.
  Json json = Json::parse(in, nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("animations"))
    throw DataError("set '" + set + "' (" + path->string() + ") is not an animation set");
  std::string where = "animationSet";
  auto anims = ParseAnimations(json.at("animations"), data, where);
  // Reached only when parsing succeeded, since every failure above throws. A broken set is
  // therefore not remembered here and is read again for the next kind that names it.
  cache.byRig.emplace(std::move(key), anims);
  return anims;
}

}  // namespace

// The stages run in dependency order: parts look up bones and palette slots, skins look up parts,
// and animations look up both bones and parts. where is moved along with them so that an exception
// from any depth can be reported with its place.
std::shared_ptr<const SkeletonData> SkeletonData::FromJson(const Json& json, const std::string& kind, std::string& error) {
  auto data = std::make_shared<SkeletonData>();
  data->kind_ = kind;
  std::string where = "skeleton";
  try {
    if (!json.is_object()) throw DataError("the file must hold an object");
    // Bounds that are absent or not a four-element array leave the default rectangle in place
    // without an error.
    if (auto b = json.find("bounds"); b != json.end() && b->is_array() && b->size() == 4)
      data->bounds_ = {(*b)[0].get<float>(), (*b)[1].get<float>(), (*b)[2].get<float>(), (*b)[3].get<float>()};

    where = "bones";
    const Json& bones = json.at("bones");
    for (size_t i = 0; i < bones.size(); ++i) {
      where = "bones/" + std::to_string(i);
      const Json& b = bones[i];
      BoneData bone;
      bone.name = Str(b, "name");
      if (bone.name.empty()) throw DataError("a bone needs a name");
      // FindBone searches the bones added so far, which is enough to catch a repeated name and,
      // below, a parent listed too late.
      if (data->FindBone(bone.name) >= 0) throw DataError("duplicate bone '" + bone.name + "'");
      std::string parent = Str(b, "parent");
      if (!parent.empty()) {
        // Requiring the parent first means a bone's parent index is always smaller than its own,
        // so a single pass in list order meets every parent before its children. The root keeps
        // parent -1.
        bone.parent = data->FindBone(parent);
        if (bone.parent < 0) throw DataError("parent '" + parent + "' must be listed before its child");
      } else if (!data->bones_.empty()) {
        throw DataError("only the first bone may be the root");
      }
      bone.length = Num(b, "length", 0);
      bone.x = Num(b, "x", 0);
      bone.y = Num(b, "y", 0);
      bone.rotation = Num(b, "rotation", 0);
      bone.scaleX = Num(b, "scaleX", 1);
      bone.scaleY = Num(b, "scaleY", 1);
      data->bones_.push_back(bone);
    }
    if (data->bones_.empty()) throw DataError("a skeleton needs at least one bone");

    where = "palette";
    if (auto p = json.find("palette"); p != json.end())
      for (auto it = p->begin(); it != p->end(); ++it) data->palette_[it.key()] = ParseColor(it.value());

    where = "parts";
    if (auto parts = json.find("parts"); parts != json.end()) {
      for (size_t i = 0; i < parts->size(); ++i) {
        where = "parts/" + std::to_string(i);
        const Json& p = (*parts)[i];
        PartData part;
        part.name = Str(p, "name");
        if (part.name.empty()) throw DataError("a part needs a name");
        if (data->FindPart(part.name) >= 0) throw DataError("duplicate part '" + part.name + "'");
        std::string bone = Str(p, "bone");
        part.bone = data->FindBone(bone);
        if (part.bone < 0) throw DataError("unknown bone '" + bone + "'");
        part.shape = ParseShape(Str(p, "shape", "rect"));
        part.x = Num(p, "x", 0);
        part.y = Num(p, "y", 0);
        part.rotation = Num(p, "rotation", 0);
        part.width = Num(p, "width", 0);
        part.height = Num(p, "height", 0);
        part.radius = Num(p, "radius", 0);
        if (auto pts = p.find("points"); pts != p.end())
          for (const Json& pt : *pts) part.points.push_back({pt.at(0).get<float>(), pt.at(1).get<float>()});
        if (part.shape == ShapeKind::Polygon && part.points.size() < 3) throw DataError("a polygon needs three points");
        part.image = Str(p, "image");
        if (part.shape == ShapeKind::Image && part.image.empty()) throw DataError("an image part needs 'image'");
        part.fill = ParsePaint(p, "fill", false);
        part.outline = ParsePaint(p, "outline", false);
        // Depends on the outline parsed just above: a part with an outline but no width gets 0.03,
        // one without gets 0.
        part.outlineWidth = Num(p, "outlineWidth", part.outline.none ? 0 : 0.03f);
        if (auto v = p.find("visible"); v != p.end()) part.visible = v->get<bool>();
        part.layer = static_cast<int>(Num(p, "layer", 0));
        if (part.layer < 0) throw DataError("a part's layer is 0 or more");
        // Only the base palette counts here. A slot defined solely in a skin is refused, so every
        // accepted slot has a colour even when no skin is chosen.
        for (const PaintRef* paint : {&part.fill, &part.outline})
          if (!paint->none && !paint->slot.empty() && !data->palette_.count(paint->slot))
            throw DataError("palette slot '" + paint->slot + "' is not defined");
        data->parts_.push_back(std::move(part));
      }
    }

    where = "skins";
    if (auto skins = json.find("skins"); skins != json.end()) {
      for (auto it = skins->begin(); it != skins->end(); ++it) {
        where = "skins/" + it.key();
        SkinData skin;
        skin.name = it.key();
        const Json& s = it.value();
        if (auto p = s.find("palette"); p != s.end())
          for (auto c = p->begin(); c != p->end(); ++c) skin.palette[c.key()] = ParseColor(c.value());
        // One loop serves both lists; names are checked against the parts but stored as names, not
        // indices.
        for (const char* key : {"show", "hide"})
          if (auto l = s.find(key); l != s.end())
            for (const Json& n : *l) {
              if (data->FindPart(n.get<std::string>()) < 0) throw DataError("unknown part '" + n.get<std::string>() + "'");
              (std::string(key) == "show" ? skin.show : skin.hide).push_back(n.get<std::string>());
            }
        data->skins_.push_back(std::move(skin));
      }
    }

    where = "mix";
    if (auto mix = json.find("mix"); mix != json.end()) {
      data->defaultMix_ = Num(*mix, "default", 0);
      // Pairs are directional, and a later entry for the same pair replaces an earlier one.
      if (auto pairs = mix->find("pairs"); pairs != mix->end())
        for (const Json& pr : *pairs) data->mixes_[{Str(pr, "from"), Str(pr, "to")}] = Num(pr, "duration", 0);
    }

    if (auto set = json.find("animationSet"); set != json.end()) {
      where = "animationSet";
      if (!set->is_string() || set->get<std::string>().empty()) throw DataError("must name a set");
      // Checked before loading the set, so the two sources are never merged or silently ranked.
      if (json.contains("animations")) throw DataError("a kind has either 'animations' or 'animationSet'");
      data->animations_ = SharedAnimations(set->get<std::string>(), *data);
    } else {
      data->animations_ = ParseAnimations(json.at("animations"), *data, where);
    }
  } catch (const std::exception& e) {
    // Catches the JSON library's exceptions as well as DataError. A part with a bad bone reads
    // like "Wolf: parts/3: unknown bone 'tail'". The half-built data is dropped with its pointer.
    error = kind + ": " + where + ": " + e.what();
    return nullptr;
  }
  return data;
}

namespace {
// A null entry means that the kind was tried and failed, which differs from having no entry at
// all.
struct Cache {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const SkeletonData>> loaded;
};
Cache& TheCache() {
  static Cache c;
  return c;
}
}  // namespace

// The lock covers the file read and the parse, so a kind is loaded once even when several threads
// ask together; the others wait meanwhile.
std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& kind) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  if (auto it = cache.loaded.find(kind); it != cache.loaded.end()) return it->second;
  std::shared_ptr<const SkeletonData> data;
  auto path = Paths::FindAsset("skeletons/" + kind + ".json");
  if (!path) {
    Log::Warning("Skeleton data not found: " + kind);
  } else {
    std::ifstream in(*path);
    Json json = Json::parse(in, nullptr, false);
    std::string error;
    if (json.is_discarded()) Log::Warning("Skeleton data is not valid JSON: " + path->string());
    else if (!(data = FromJson(json, kind, error))) Log::Warning("Skeleton data rejected: " + error);
  }
  // Failures are cached too, so a missing kind logs once instead of every frame.
  cache.loaded[kind] = data;
  return data;
}

// A cached result decides first, so a kind whose file exists but was rejected by Load gives false.
// For a kind not yet cached only the file's existence is tested.
bool SkeletonData::Known(const std::string& kind) {
  {
    std::lock_guard lock(TheCache().mutex);
    if (auto it = TheCache().loaded.find(kind); it != TheCache().loaded.end()) return it->second != nullptr;
  }
  return Paths::FindAsset("skeletons/" + kind + ".json").has_value();
}

// Replaces any earlier entry, while figures already holding the old data keep it through their own
// pointer. Passing null makes the kind count as failed, and Load will not look for its file.
void SkeletonData::Provide(const std::string& kind, std::shared_ptr<const SkeletonData> data) {
  std::lock_guard lock(TheCache().mutex);
  TheCache().loaded[kind] = std::move(data);
}

// The first lock is released before the second is taken, so this never holds both mutexes.
void SkeletonData::ClearCache() {
  {
    std::lock_guard lock(TheCache().mutex);
    TheCache().loaded.clear();
  }
  std::lock_guard lock(TheSetCache().mutex);
  TheSetCache().byRig.clear();
}

// A linear search that returns -1 for an unknown name; FromJson relies on that value both to
// reject bad references and to detect duplicates.
int SkeletonData::FindBone(const std::string& name) const {
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::FindPart(const std::string& name) const {
  for (size_t i = 0; i < parts_.size(); ++i)
    if (parts_[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer refers into this object's own list, so the caller must keep the SkeletonData alive
// while using it.
const SkinData* SkeletonData::FindSkin(const std::string& name) const {
  for (auto& s : skins_)
    if (s.name == name) return &s;
  return nullptr;
}

// The static empty list gives the reference something to bind to when no animations have been set,
// as in a default-constructed object.
const std::vector<AnimationData>& SkeletonData::animations() const {
  static const std::vector<AnimationData> none;
  return animations_ ? *animations_ : none;
}

const AnimationData* SkeletonData::FindAnimation(const std::string& name) const {
  for (auto& a : animations())
    if (a.name == name) return &a;
  return nullptr;
}

// With a pair Walk to Run of 0.1, going from Run to Walk still gives the default unless that pair
// is listed too.
float SkeletonData::GetMix(const std::string& from, const std::string& to) const {
  auto it = mixes_.find({from, to});
  return it == mixes_.end() ? defaultMix_ : it->second;
}

// Checked in order: no paint gives a clear colour, a fixed colour ignores the skin, and a slot
// takes the skin's colour before the base one. A null skin means the base palette alone.
Color SkeletonData::Resolve(const PaintRef& paint, const SkinData* skin) const {
  if (paint.none) return Color::Clear();
  if (paint.slot.empty()) return paint.color;
  if (skin)
    if (auto it = skin->palette.find(paint.slot); it != skin->palette.end()) return it->second;
  auto it = palette_.find(paint.slot);
  // Part paints that came through FromJson have their slot in the base palette, so white is left
  // for paints built elsewhere.
  return it == palette_.end() ? Color::White() : it->second;
}

}  // namespace engine
