/*
 * Parses scene text into a checked SceneDesc and expands prefab entries in place. One parser
 * object handles one file; an entry that names a prefab starts another for that file, so the
 * recursion runs through objects and files alike, with a shared state holding the prefab cache,
 * the chain of open files and the object count. A run goes through the JSON syntax, the object
 * entries, the references over the expanded tree and, in the outermost file, the required fields.
 * Errors pile up within a phase, and a later phase is skipped once an earlier one failed.
 */
#include "engine/io/SceneParser.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/core/Tags.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/JsonText.h"
#include "engine/io/Paths.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

/// A position may lie at most this far from the origin on each axis.
constexpr float kMaxCoordinate = 1e6f;
constexpr const char* kMaxCoordinateText = "1000000";

// Runs fn with the context's pointer at `pointer`, a pointer recorded earlier from the root.
template <class F>
void AtPointer(ReadContext& ctx, const std::string& pointer, F&& fn) {
  // The context must stand at its root here: the scope adds to the pointer the context already
  // has, and `pointer` is a complete one.
  ReadContext::PointerScope at(ctx, pointer);
  fn();
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

struct ChainLink {
  std::string canonical;  ///< compared for cycles
  std::string shown;      ///< written in errors
};

// A prefab file parsed once per outer parse, whatever number of instances it has.
struct ParsedPrefab {
  std::shared_ptr<const SceneDesc> scene;
  std::vector<std::string> errors;
};

// What the parse of a file shares with the parses of the prefabs it instantiates.
struct PrefabState {
  std::map<std::string, ParsedPrefab> cache;  // by canonical file
  std::vector<ChainLink> chain;               // the files being parsed, outermost first
  // Running total over the outermost file and its prefabs. A parsed entry counts one and an
  // instance adds the rest of its copied tree: a prefab of 5 objects used twice adds 5 for its own
  // parse and 5 for each instance, 15 in all.
  size_t objects = 0;
  // Set once the bound was reported, so that a file far beyond it gives one error and not
  // thousands.
  bool tooMany = false;
};

// Gives different spellings of one file the same text, so the cache and the cycle check recognise
// it. The weak form also accepts a path that does not exist, and if resolving fails the text is
// used as given.
std::string Canonical(const std::string& file) {
  std::error_code ec;
  fs::path canon = fs::weakly_canonical(fs::path(file), ec);
  return ec ? file : canon.string();
}

// A leaf has depth 1, so the result counts levels and not the steps between them.
size_t TreeDepth(const SceneObjectDesc& o) {
  size_t deepest = 0;
  for (const auto& c : o.children) deepest = std::max(deepest, TreeDepth(c));
  return deepest + 1;
}

size_t TreeCount(const SceneObjectDesc& o) {
  size_t n = 1;
  for (const auto& c : o.children) n += TreeCount(c);
  return n;
}

// Moves a prefab's tree to its place in the outer file: reference targets get the instance's
// path in front, and every error location names the outer entry before the prefab's own.
void Rebase(SceneObjectDesc& o, const std::vector<size_t>& at, const std::string& originPrefix) {
  for (auto& c : o.components) {
    c.origin = originPrefix + c.origin;
    for (auto& r : c.refs) {
      std::vector<size_t> target = at;
      // A prefab has one root, so each target inside it starts with index 0, and `at` takes the
      // place of that index. Target {0, 2, 1} in an instance at {3} becomes {3, 2, 1}. Skipping
      // the first element needs a non-empty target, which holds because a prefab's parse yields a
      // scene only when its references are resolved.
      target.insert(target.end(), r.target.begin() + 1, r.target.end());
      r.target = std::move(target);
      r.origin = originPrefix + r.origin;
    }
  }
  for (auto& child : o.children) Rebase(child, at, originPrefix);
}

class FileParser {
 public:
  FileParser(const std::string& file, std::vector<std::string>& errors, PrefabState& state)
      : ctx_(file, &errors), errors_(errors), state_(state) {}

  // Returns null after any error, never a partly valid scene. The order of the phases matters:
  // names can be looked up only when the whole tree, instances included, stands.
  std::shared_ptr<const SceneDesc> Run(std::string_view text) {
    JsonText::Problem problem;
    std::optional<Json> parsed = JsonText::Parse(text, problem);
    if (!parsed) {
      AtPointer(ctx_, problem.pointer, [&] { ctx_.Error(problem.reason); });
      return nullptr;
    }
    Json& doc = *parsed;  // component values are moved out of it
    auto scene = std::make_shared<SceneDesc>();
    scene->file = ctx_.file();
    if (!doc.is_object()) {
      ctx_.Error(std::string("expected an object with an \"objects\" array, found ") + doc.type_name());
      return nullptr;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (it.key() == "objects") continue;
      ReadContext::Scope s(ctx_, it.key());
      ctx_.Error("unknown key " + Quoted(it.key()));
    }
    auto objects = doc.find("objects");
    if (objects == doc.end()) {
      ctx_.Error("missing required key 'objects'");
    } else {
      ReadContext::Scope s(ctx_, "objects");
      ParseObjectList(*objects, scene->objects);
    }
    if (ctx_.ok()) ResolveReferences(*scene, scene->objects);
    // Only once the outermost file has merged its overrides is a required field truly absent.
    if (ctx_.ok() && state_.chain.size() <= 1 && !RequiredFieldsGiven(scene->objects)) return nullptr;
    if (!ctx_.ok()) return nullptr;
    return scene;
  }

 private:
  void ParseObjectList(Json& v, std::vector<SceneObjectDesc>& out) {
    // path_ is as long as the depth of the object that owns this list, 0 for the root list, so
    // objects may sit at depths 1 to 200. The test comes before the recursion and thereby bounds
    // the stack.
    if (path_.size() >= size_t(SceneFile::kMaxDepth)) {
      ctx_.Error("objects are nested deeper than " + std::to_string(SceneFile::kMaxDepth) + " levels");
      return;
    }
    if (!v.is_array()) {
      ctx_.Error(std::string("expected an array of objects, found ") + v.type_name());
      return;
    }
    // An instance's own children come first; the entry's are appended after them.
    const size_t base = out.size();
    out.reserve(base + v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      ReadContext::Scope s(ctx_, std::to_string(i));
      out.emplace_back();
      // The index in the expanded tree, which can differ from the one in the file: if the prefab
      // brought 2 children, the entry's "children/0" is child 2. References are resolved by the
      // expanded index, errors use the written one.
      path_.push_back(base + i);
      ParseObject(v[i], out.back());
      path_.pop_back();
    }
  }

  // False means the caller must stop expanding. Instantiate asks before it copies a tree, so one
  // that would pass the bound is not copied.
  bool CountObjects(size_t n) {
    state_.objects += n;
    if (state_.objects <= SceneFile::kMaxObjects) return true;
    if (!state_.tooMany) ctx_.Error("the file expands to more than " + std::to_string(SceneFile::kMaxObjects) + " objects");
    state_.tooMany = true;
    return false;
  }

  void ParseObject(Json& j, SceneObjectDesc& out) {
    out.pointer = ctx_.pointer();
    if (!j.is_object()) {
      ctx_.Error(std::string("expected an object, found ") + j.type_name());
      return;
    }
    if (!CountObjects(1)) return;
    // Looked up ahead of the key loop, whatever its place in the entry: the other keys override
    // what the prefab put into `out`, and copying the prefab later would wipe them out.
    auto prefab = j.find("prefab");
    const bool instance = prefab != j.end();
    if (instance) {
      ReadContext::Scope s(ctx_, "prefab");
      if (!Instantiate(*prefab, out)) return;
    } else if (!j.contains("name")) {
      ctx_.Error("missing required key 'name'");
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      Json& v = it.value();
      ReadContext::Scope s(ctx_, key);
      if (key == "prefab") {
        continue;
      } else if (key == "name") {
        if (v.is_string()) out.name = v.get<std::string>();
        else ctx_.Error(std::string("expected a string, found ") + v.type_name());
      } else if (key == "tag") {
        if (!v.is_string()) ctx_.Error(std::string("expected a string, found ") + v.type_name());
        else if (!Tags::Exists(v.get<std::string>())) ctx_.Error("unknown tag " + Quoted(v.get<std::string>()));
        else out.tag = v.get<std::string>();
      } else if (key == "layer") {
        ParseLayer(v, out.layer);
      } else if (key == "active") {
        if (v.is_boolean()) out.active = v.get<bool>();
        else ctx_.Error(std::string("expected a boolean, found ") + v.type_name());
      } else if (key == "transform") {
        ParseTransform(v, out);
      } else if (key == "components") {
        if (instance) MergeComponents(v, out.components);
        else ParseComponents(v, out.components, nullptr);
      } else if (key == "children") {
        ParseObjectList(v, out.children);
      } else {
        ctx_.Error("unknown key " + Quoted(key));
      }
    }
  }

  // Replaces `out` with a copy of the prefab's root, placed at this entry. The context's pointer
  // is at the entry's "prefab" value.
  bool Instantiate(const Json& v, SceneObjectDesc& out) {
    // From here to the end `out` is changed only after the checks have passed: address, file,
    // cycle, nesting, the prefab's own errors, depth and count. On false an error was recorded, by
    // this call or, for the object count, perhaps by an earlier one.
    if (!v.is_string()) {
      ctx_.Error(std::string("expected a prefab address such as \"Prefabs/Characters/King\", found ") + v.type_name());
      return false;
    }
    const std::string name = v.get<std::string>();
    std::string reason;
    auto relative = AssetLoader::AddressToRelative("Assets/" + name + ".prefab", &reason);
    if (!relative) {
      ctx_.Error("refused prefab " + Quoted(name) + ": " + reason);
      return false;
    }
    auto file = Paths::FindAsset(*relative);
    if (!file) {
      ctx_.Error("no prefab file for " + Quoted(name) + " (" + *relative + ")");
      return false;
    }
    const std::string canonical = Canonical(file->string());
    // Must come before the cache lookup: a prefab still being parsed already has a cache entry,
    // with no scene in it yet. Just the repeating part of the chain is shown: with A and B open, B
    // naming A gives "A -> B -> A".
    for (size_t i = 0; i < state_.chain.size(); ++i) {
      if (state_.chain[i].canonical != canonical) continue;
      std::string cycle;
      for (size_t k = i; k < state_.chain.size(); ++k) cycle += state_.chain[k].shown + " -> ";
      ctx_.Error("prefab cycle: " + cycle + *relative);
      return false;
    }
    // The chain includes the outermost file, so with a limit of 8 a size of 9 means eight prefabs
    // are open already and a ninth is refused.
    if (state_.chain.size() > size_t(SceneFile::kMaxPrefabDepth)) {
      std::string chain;
      for (const auto& link : state_.chain) chain += link.shown + " -> ";
      ctx_.Error("prefabs are nested deeper than " + std::to_string(SceneFile::kMaxPrefabDepth) + " levels: " + chain +
                 *relative);
      return false;
    }
    // The nested parse below may add entries to this same cache while `parsed` is in use. That
    // works because references into a std::map stay valid on insertion; a container that moves its
    // elements would break it.
    auto [cached, fresh] = state_.cache.try_emplace(canonical);
    ParsedPrefab& parsed = cached->second;
    if (fresh) {
      state_.chain.push_back({canonical, *relative});
      // The errors go to the cache entry and not to this file's list, so that later instances of
      // the same prefab can report them as well.
      parsed.scene = ParseFileWith(*file, parsed.errors, state_);
      state_.chain.pop_back();
      if (parsed.scene && parsed.scene->objects.size() != 1) {
        parsed.errors.push_back(file->string() + ": /objects: a prefab must hold exactly one root object, found " +
                                std::to_string(parsed.scene->objects.size()));
        parsed.scene = nullptr;
      }
    }
    if (!parsed.scene) {
      // The messages already name the prefab file and the place in it; reporting them through this
      // context puts the location of the outer entry in front.
      for (const auto& e : parsed.errors) ctx_.Error(e);
      if (parsed.errors.empty()) ctx_.Error("the prefab " + Quoted(name) + " could not be read");
      return false;
    }
    const SceneObjectDesc& root = parsed.scene->objects.front();
    // path_ already counts the entry, and the prefab's root takes that same level, hence the 1
    // less. An entry at depth 199 can take a prefab of 2 levels (198 + 2 = 200) but not one of 3.
    if (path_.size() - 1 + TreeDepth(root) > size_t(SceneFile::kMaxDepth)) {
      ctx_.Error("objects are nested deeper than " + std::to_string(SceneFile::kMaxDepth) +
                 " levels with the prefab's own");
      return false;
    }
    // Less 1 because ParseObject has counted the entry that the prefab's root replaces.
    if (!CountObjects(TreeCount(root) - 1)) return false;
    std::string entry = out.pointer;
    // A deep copy, since the cached tree serves other instances and must stay as parsed. It
    // overwrites the pointer too, which is why the entry's own is saved before and put back after.
    out = root;
    out.pointer = std::move(entry);
    // For a prefab inside a prefab, the inner file's parse has rebased once already. This adds the
    // next link in front, so the finished origin reads from the outermost file inwards.
    Rebase(out, path_, ctx_.file() + ": " + ctx_.pointer() + ": ");
    return true;
  }

  void ParseLayer(const Json& v, int& out) {
    if (v.is_string()) {
      int layer = Layers::NameToLayer(v.get<std::string>());
      if (layer < 0) ctx_.Error("unknown layer " + Quoted(v.get<std::string>()));
      else out = layer;
    } else if (v.is_number_integer()) {
      // Read wide and range-checked before narrowing: 4294967296 is refused here, where a 32-bit
      // int could turn it into layer 0.
      long long i = v.get<long long>();
      if (i < 0 || i >= Layers::kCount) ctx_.Error("layer index " + std::to_string(i) + " is out of range 0..31");
      else out = int(i);
    } else {
      ctx_.Error(std::string("expected a layer name or index, found ") + v.type_name());
    }
  }

  void ParseTransform(const Json& v, SceneObjectDesc& out) {
    if (!v.is_object()) {
      ctx_.Error(std::string("expected an object, found ") + v.type_name());
      return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string& key = it.key();
      ReadContext::Scope s(ctx_, key);
      if (key == "position" || key == "scale") {
        Vec3& target = key == "position" ? out.position : out.scale;
        // A 2D value keeps the z it had: the default (0 for a position, 1 for a scale) or the prefab's.
        float f[3] = {target.x, target.y, target.z};
        // f is a working copy, so a value that is refused here or by the range check leaves the
        // target as it was.
        if (!detail::ReadFloatArray(it.value(), f, 2, 3, ctx_, "[x, y] or [x, y, z]")) continue;
        // No stage reaches that far, and the physics cannot place a body there.
        if (key == "position" && (std::fabs(f[0]) > kMaxCoordinate || std::fabs(f[1]) > kMaxCoordinate ||
                                  std::fabs(f[2]) > kMaxCoordinate)) {
          ctx_.Error("position " + it.value().dump() + " is beyond " + kMaxCoordinateText + " units from the origin");
          continue;
        }
        target = {f[0], f[1], f[2]};
      } else if (key == "rotation") {
        detail::ReadFloat(it.value(), out.rotation, ctx_, "a number (degrees)");
      } else {
        ctx_.Error("unknown key " + Quoted(key));
      }
    }
  }

  // A non-null `enabledGiven` marks the entries of an instance: their whole-entry check is put off
  // until the merge. It gets one flag per entry kept, so it runs parallel to `out` only if both
  // start empty.
  void ParseComponents(Json& v, std::vector<SceneComponentDesc>& out, std::vector<bool>* enabledGiven) {
    if (!v.is_array()) {
      ctx_.Error(std::string("expected an array of components, found ") + v.type_name());
      return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
      ReadContext::Scope s(ctx_, std::to_string(i));
      SceneComponentDesc desc;
      if (!ParseComponent(v[i], desc, !enabledGiven)) continue;
      // ParseComponent has moved the field values out of v[i] by now, but the keys remain, so the
      // test still tells whether "enabled" was written.
      if (enabledGiven) enabledGiven->push_back(v[i].contains("enabled"));
      out.push_back(std::move(desc));
    }
  }

  // An instance's component entries: the n-th entry of a type merges into the prefab's n-th
  // component of that type, field by field; one beyond them adds a component.
  void MergeComponents(Json& v, std::vector<SceneComponentDesc>& out) {
    std::vector<SceneComponentDesc> entries;
    std::vector<bool> enabledGiven;
    ParseComponents(v, entries, &enabledGiven);
    // Fixed before the loop, so components added here are not merge targets. With one
    // SpriteRenderer in the prefab and three such entries, the first merges and the other two are
    // added.
    const size_t own = out.size();
    std::unordered_map<const TypeInfo*, size_t> seen;
    for (size_t e = 0; e < entries.size(); ++e) {
      SceneComponentDesc& entry = entries[e];
      size_t nth = seen[entry.type]++;
      SceneComponentDesc* target = nullptr;
      // Counts nth down over the components of the entry's type: for the second entry it starts at
      // 1, passes the first match and takes the next. The unsigned value wraps below 0 only on the
      // match that also ends the loop.
      for (size_t i = 0; i < own && !target; ++i)
        if (out[i].type == entry.type && nth-- == 0) target = &out[i];
      // The entry's place, below the "components" key the context is at.
      ReadContext::PointerScope at(ctx_, entry.pointer.substr(std::min(entry.pointer.size(), ctx_.pointer().size())));
      if (!target) {
        // With nothing to merge into, the entry is the whole component, so the check that
        // ParseComponents put off is due now.
        if (entry.type->checkEntry) entry.type->checkEntry(entry.fields, ctx_);
        out.push_back(std::move(entry));
        continue;
      }
      // Without a written "enabled" the entry holds the default true, and copying that would
      // switch on a component the prefab has disabled.
      if (enabledGiven[e]) target->enabled = entry.enabled;
      for (auto it = entry.fields.begin(); it != entry.fields.end(); ++it) {
        // The entry's value replaces the prefab's, references inside it included.
        const std::string field = "/" + ReadContext::Escape(it.key());
        // Drops the references at the replaced field and below it. For "/targets" that covers
        // "/targets" and "/targets/2" but not "/targetsExtra", because the slash is part of the
        // comparison.
        std::erase_if(target->refs, [&](const SceneRefDesc& r) {
          return r.field == field || r.field.compare(0, field.size() + 1, field + "/") == 0;
        });
        // Replaced as a whole, arrays and nested objects too: an entry with one target leaves one,
        // even if the prefab listed three.
        target->fields[it.key()] = it.value();
      }
      // These still have an empty target, which is how ResolveReferences later tells them from the
      // prefab's resolved ones.
      for (auto& r : entry.refs) target->refs.push_back(std::move(r));
      if (target->type->checkEntry) target->type->checkEntry(target->fields, ctx_);
    }
  }

  bool ParseComponent(Json& j, SceneComponentDesc& out, bool whole) {
    out.pointer = ctx_.pointer();
    out.origin = ctx_.file();
    if (!j.is_object()) {
      ctx_.Error(std::string("expected an object, found ") + j.type_name());
      return false;
    }
    auto type = j.find("type");
    if (type == j.end()) {
      ctx_.Error("missing required key 'type'");
      return false;
    }
    {
      ReadContext::Scope s(ctx_, "type");
      if (!type->is_string()) {
        ctx_.Error(std::string("expected a component type name, found ") + type->type_name());
        return false;
      }
      out.type = Registry::Instance().Find(type->get<std::string>());
      if (!out.type) {
        ctx_.Error("unknown component type " + Quoted(type->get<std::string>()));
        return false;
      }
    }
    out.fields = Json::object();
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "type") continue;
      if (it.key() == "enabled") {
        ReadContext::Scope s(ctx_, "enabled");
        if (it.value().is_boolean()) out.enabled = it.value().get<bool>();
        else ctx_.Error(std::string("expected a boolean, found ") + it.value().type_name());
        continue;
      }
      // Moved, not copied, so the document's own value must not be read again after this.
      out.fields[it.key()] = std::move(it.value());
    }
    Registry::ValidateFields(*out.type, out.fields, ctx_);
    // An instance's entry is checked whole once merged into the prefab's component.
    if (whole && out.type->checkEntry) out.type->checkEntry(out.fields, ctx_);
    // Keep which name each reference asks for, and where; Build resolves them.
    for (auto& d : ctx_.deferred())
      out.refs.push_back({d.pointer.substr(out.pointer.size()), d.name, {}, ctx_.file(), d.pointer});
    // The context lives for the whole file; names left in it would be recorded again as references
    // of the next component.
    ctx_.deferred().clear();
    return true;
  }

  // Every required field of every component has a value: present, not null, and for an array at
  // least one entry and no null entry. False, with one error per missing field, otherwise.
  bool RequiredFieldsGiven(const std::vector<SceneObjectDesc>& list) {
    bool given = true;
    for (const auto& o : list) {
      for (const auto& c : o.components)
        for (const auto& f : c.type->fields()) {
          if (!f.required) continue;
          auto v = c.fields.find(f.name);
          const char* why = v == c.fields.end() ? "is missing"
                            : v->is_null()      ? "is null"
                            : v->is_array() && v->empty() ? "is empty"
                            : v->is_array() && std::any_of(v->begin(), v->end(), [](const Json& e) { return e.is_null(); })
                                ? "has a null entry"
                                : nullptr;
          if (!why) continue;
          // Uses the component's origin and not ctx_, since the component may come from a prefab
          // and its pointer then belongs to that file. As ctx_ does not see these errors, the
          // result is passed back as a bool.
          ReadContext ctx(c.origin, &errors_);
          AtPointer(ctx, c.pointer + "/" + ReadContext::Escape(f.name), [&] {
            ctx.Error("required field " + Quoted(f.name) + " of " + c.type->name + " " + why);
          });
          given = false;
        }
      // The call stands left of && on purpose: the other way round, one missing field would skip
      // the subtree and leave its errors unreported.
      given = RequiredFieldsGiven(o.children) && given;
    }
    return given;
  }

  // The references written in this file (not those of its prefabs, already resolved) over the
  // whole expanded tree, in file order.
  void ResolveReferences(const SceneDesc& scene, std::vector<SceneObjectDesc>& list) {
    for (auto& o : list) {
      for (auto& c : o.components)
        for (auto& r : c.refs) {
          // A reference that came with a prefab has its target already. Looking its name up again
          // here would search the outer tree, where the same name may be absent, ambiguous or
          // another object.
          if (!r.target.empty()) continue;
          std::string error;
          r.target = SceneFile::ResolvePath(scene, r.name, error);
          if (r.target.empty()) AtPointer(ctx_, r.pointer, [&] { ctx_.Error(error); });
        }
      ResolveReferences(scene, o.children);
    }
  }

 public:
  static std::shared_ptr<const SceneDesc> ParseFileWith(const fs::path& path, std::vector<std::string>& errors,
                                                        PrefabState& state) {
    // Binary mode hands the bytes to the JSON parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      ReadContext(path.string(), &errors).Error("cannot open the file");
      return nullptr;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
      ReadContext(path.string(), &errors).Error("cannot read the file");
      return nullptr;
    }
    return FileParser(path.string(), errors, state).Run(buf.str());
  }

 private:
  ReadContext ctx_;
  // The list ctx_ reports to, kept for contexts that must carry another origin.
  std::vector<std::string>& errors_;
  PrefabState& state_;
  std::vector<size_t> path_;  // child indices of the object being parsed
};

}  // namespace

std::shared_ptr<const SceneDesc> SceneParser::Parse(std::string_view text, const std::string& file,
                                                    std::vector<std::string>& errors) {
  PrefabState state;
  // The outermost file opens the chain, so a prefab that leads back to it counts as a cycle, and a
  // chain of length 1 marks the outermost parse. `file` need not exist, as the text is given.
  state.chain.push_back({Canonical(file), file});
  return FileParser(file, errors, state).Run(text);
}

std::shared_ptr<const SceneDesc> SceneParser::ParseFile(const fs::path& path, std::vector<std::string>& errors) {
  // The state lives for one call, so a prefab file is read anew by the next parse and parallel
  // calls share no cache.
  PrefabState state;
  state.chain.push_back({Canonical(path.string()), path.string()});
  return FileParser::ParseFileWith(path, errors, state);
}

}  // namespace engine
