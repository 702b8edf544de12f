#include "engine/io/SceneFile.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------------ scratch components
// Field values are checked by reading them into a throwaway instance of the component type: the
// field readers need an object to write to. One instance per type, shared by every parse and
// guarded by one lock; its contents are meaningless.
struct ProbePool {
  std::mutex mutex;
  std::unordered_map<const TypeInfo*, std::unique_ptr<Component>> probes;
  Component* Get(const TypeInfo* info) {
    auto& p = probes[info];
    if (!p) p = info->create();
    return p.get();
  }
};

ProbePool& Probes() {
  // Never destroyed: the probes of game types must not run their destructors during static
  // destruction, after the things they might touch are gone.
  static ProbePool* pool = new ProbePool;
  return *pool;
}

// ------------------------------------------------------------------ pointers

std::vector<std::string> SplitPointer(const std::string& pointer) {
  std::vector<std::string> tokens;
  size_t at = 0;
  while (at < pointer.size() && pointer[at] == '/') {
    size_t next = pointer.find('/', at + 1);
    std::string raw = pointer.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    std::string token;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '~' && i + 1 < raw.size() && (raw[i + 1] == '0' || raw[i + 1] == '1')) {
        token += raw[i + 1] == '0' ? '~' : '/';
        ++i;
      } else {
        token += raw[i];
      }
    }
    tokens.push_back(std::move(token));
    if (next == std::string::npos) break;
    at = next;
  }
  return tokens;
}

// Runs fn with the context's pointer at `pointer`, a pointer recorded earlier from the root.
template <class F>
void AtPointer(ReadContext& ctx, const std::string& pointer, F&& fn) {
  std::vector<std::unique_ptr<ReadContext::Scope>> scopes;
  for (const auto& token : SplitPointer(pointer)) scopes.push_back(std::make_unique<ReadContext::Scope>(ctx, token));
  fn();
  // Scopes restore the pointer to their own starting length: close them innermost first.
  while (!scopes.empty()) scopes.pop_back();
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// ------------------------------------------------------------------ parsing

class Parser {
 public:
  Parser(const std::string& file, std::vector<std::string>& errors) : ctx_(file, &errors) {}

  std::shared_ptr<const SceneDesc> Run(std::string_view text) {
    Json doc;
    try {
      doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
      // Keep the parser's own message with its line and column, less the library's error id.
      std::string what = e.what();
      size_t close = what.find("] ");
      ctx_.Error(close == std::string::npos ? what : what.substr(close + 2));
      return nullptr;
    }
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
    CheckReferences(*scene);
    if (!ctx_.ok()) return nullptr;
    return scene;
  }

 private:
  void ParseObjectList(const Json& v, std::vector<SceneObjectDesc>& out) {
    if (depth_ >= kMaxDepth) {
      ctx_.Error("objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
      return;
    }
    if (!v.is_array()) {
      ctx_.Error(std::string("expected an array of objects, found ") + v.type_name());
      return;
    }
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      ReadContext::Scope s(ctx_, std::to_string(i));
      out.emplace_back();
      ++depth_;
      ParseObject(v[i], out.back());
      --depth_;
    }
  }

  void ParseObject(const Json& j, SceneObjectDesc& out) {
    out.pointer = ctx_.pointer();
    if (!j.is_object()) {
      ctx_.Error(std::string("expected an object, found ") + j.type_name());
      return;
    }
    if (!j.contains("name")) ctx_.Error("missing required key 'name'");
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const Json& v = it.value();
      ReadContext::Scope s(ctx_, key);
      if (key == "name") {
        if (v.is_string()) out.name = v.get<std::string>();
        else ctx_.Error(std::string("expected a string, found ") + v.type_name());
      } else if (key == "tag") {
        if (v.is_string()) out.tag = v.get<std::string>();
        else ctx_.Error(std::string("expected a string, found ") + v.type_name());
      } else if (key == "layer") {
        ParseLayer(v, out.layer);
      } else if (key == "active") {
        if (v.is_boolean()) out.active = v.get<bool>();
        else ctx_.Error(std::string("expected a boolean, found ") + v.type_name());
      } else if (key == "transform") {
        ParseTransform(v, out);
      } else if (key == "components") {
        ParseComponents(v, out.components);
      } else if (key == "children") {
        ParseObjectList(v, out.children);
      } else {
        ctx_.Error("unknown key " + Quoted(key));
      }
    }
  }

  void ParseLayer(const Json& v, int& out) {
    if (v.is_string()) {
      int layer = Layers::NameToLayer(v.get<std::string>());
      if (layer < 0) ctx_.Error("unknown layer " + Quoted(v.get<std::string>()));
      else out = layer;
    } else if (v.is_number_integer()) {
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
        // A 2D value keeps the default z: 0 for a position, 1 for a scale.
        float f[3] = {target.x, target.y, target.z};
        if (detail::ReadFloatArray(it.value(), f, 2, 3, ctx_, "[x, y] or [x, y, z]")) target = {f[0], f[1], f[2]};
      } else if (key == "rotation") {
        if (it.value().is_number()) out.rotation = it.value().get<float>();
        else ctx_.Error(std::string("expected a number (degrees), found ") + it.value().type_name());
      } else {
        ctx_.Error("unknown key " + Quoted(key));
      }
    }
  }

  void ParseComponents(const Json& v, std::vector<SceneComponentDesc>& out) {
    if (!v.is_array()) {
      ctx_.Error(std::string("expected an array of components, found ") + v.type_name());
      return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
      ReadContext::Scope s(ctx_, std::to_string(i));
      SceneComponentDesc desc;
      if (ParseComponent(v[i], desc)) out.push_back(std::move(desc));
    }
  }

  bool ParseComponent(const Json& j, SceneComponentDesc& out) {
    out.pointer = ctx_.pointer();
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
      out.fields[it.key()] = it.value();
    }
    ProbePool& pool = Probes();
    std::lock_guard lock(pool.mutex);
    Registry::ReadFields(*out.type, *pool.Get(out.type), out.fields, ctx_);
    // The probe's resolvers are never run: keep only which name each reference asks for, and where.
    for (auto& d : ctx_.deferred()) references_.push_back({d.name, d.pointer});
    ctx_.deferred().clear();
    return true;
  }

  void CheckReferences(const SceneDesc& scene) {
    for (const auto& ref : references_) {
      std::string error;
      if (!SceneFile::ResolveName(scene, ref.name, error)) AtPointer(ctx_, ref.pointer, [&] { ctx_.Error(error); });
    }
  }

  struct Reference {
    std::string name;
    std::string pointer;
  };
  // Keeps a hostile file from exhausting the stack of the recursive parse and build.
  static constexpr int kMaxDepth = 200;
  ReadContext ctx_;
  std::vector<Reference> references_;
  int depth_ = 0;
};

void CollectNamed(const std::vector<SceneObjectDesc>& list, const std::string& name, const std::string& prefix,
                  std::vector<std::pair<const SceneObjectDesc*, std::string>>& out) {
  for (const auto& o : list) {
    std::string path = prefix.empty() ? o.name : prefix + "/" + o.name;
    if (o.name == name) out.emplace_back(&o, path);
    CollectNamed(o.children, name, path, out);
  }
}

// ------------------------------------------------------------------ building

class Builder {
 public:
  Builder(const SceneDesc& scene, World& world, std::vector<std::string>& errors)
      : scene_(scene), world_(world), ctx_(scene.file, &errors) {}

  std::vector<Object*> Run(Object* parent) {
    world_.BeginBatch();
    std::vector<Object*> roots;
    for (const auto& desc : scene_.objects) roots.push_back(BuildObject(desc, parent));
    ResolveReferences();
    if (!ctx_.ok()) {
      // Destroyed before the batch ends, so none of these components ever gets a hook.
      for (Object* r : roots) world_.Destroy(r);
      roots.clear();
    }
    world_.EndBatch();
    return roots;
  }

 private:
  Object* BuildObject(const SceneObjectDesc& desc, Object* parent) {
    Object* o = world_.CreateObject(desc.name, parent);
    built_[&desc] = o;
    o->SetTag(desc.tag);
    o->SetLayer(desc.layer);
    if (!desc.active) o->SetActive(false);
    Transform& t = o->transform();
    t.SetLocalPosition(desc.position);
    t.SetLocalRotation(desc.rotation);
    t.SetLocalScale(desc.scale);
    for (const auto& cd : desc.components) {
      Component* c = o->AddComponentByName(cd.type->name);
      if (!cd.enabled) c->SetEnabled(false);
      AtPointer(ctx_, cd.pointer, [&] { Registry::ReadFields(*cd.type, *c, cd.fields, ctx_); });
    }
    for (const auto& child : desc.children) BuildObject(child, o);
    return o;
  }

  void ResolveReferences() {
    for (auto& d : ctx_.deferred()) {
      AtPointer(ctx_, d.pointer, [&] {
        std::string error;
        const SceneObjectDesc* target = SceneFile::ResolveName(scene_, d.name, error);
        if (!target) {
          ctx_.Error(error);
          return;
        }
        d.resolve(built_.at(target), ctx_);
      });
    }
    ctx_.deferred().clear();
  }

  const SceneDesc& scene_;
  World& world_;
  ReadContext ctx_;
  std::unordered_map<const SceneObjectDesc*, Object*> built_;
};

Json WriteObject(const Object& o) {
  Json j = Json::object();
  j["name"] = o.name();
  if (o.tag() != "Untagged") j["tag"] = o.tag();
  if (o.layer() != 0) {
    std::string layerName = Layers::LayerToName(o.layer());
    if (!layerName.empty() && Layers::NameToLayer(layerName) == o.layer()) j["layer"] = layerName;
    else j["layer"] = o.layer();
  }
  if (!o.activeSelf()) j["active"] = false;
  const Transform& t = o.transform();
  Vec3 p = t.localPosition(), s = t.localScale();
  j["transform"] = {{"position", Json::array({p.x, p.y, p.z})},
                    {"rotation", t.localRotation()},
                    {"scale", Json::array({s.x, s.y, s.z})}};
  Json components = Json::array();
  for (const auto& c : o.components()) {
    if (!c->IsAlive() || !c->typeInfo()) continue;
    Json cj = Registry::WriteFields(*c->typeInfo(), *c);
    if (!c->enabled()) cj["enabled"] = false;
    components.push_back(std::move(cj));
  }
  if (!components.empty()) j["components"] = std::move(components);
  Json children = Json::array();
  for (const auto& ch : o.children())
    if (ch->IsAlive()) children.push_back(WriteObject(*ch));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

}  // namespace

// ------------------------------------------------------------------ SceneFile

void SceneFile::Prepare() {
  ProbePool& pool = Probes();
  std::lock_guard lock(pool.mutex);
  for (const TypeInfo* info : Registry::Instance().All()) pool.Get(info);
}

std::shared_ptr<const SceneDesc> SceneFile::Parse(std::string_view text, const std::string& file,
                                                  std::vector<std::string>& errors) {
  return Parser(file, errors).Run(text);
}

std::shared_ptr<const SceneDesc> SceneFile::ParseFile(const fs::path& path, std::vector<std::string>& errors) {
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
  return Parse(buf.str(), path.string(), errors);
}

SceneLoadResult SceneFile::Build(const SceneDesc& scene, World& world, Object* parent) {
  SceneLoadResult result;
  if (parent && (!parent->IsAlive() || parent->world() != &world)) {
    ReadContext(scene.file, &result.errors).Error("the parent object is destroyed or belongs to another world");
    return result;
  }
  std::vector<Object*> roots = Builder(scene, world, result.errors).Run(parent);
  for (Object* r : roots) result.roots.emplace_back(r);
  return result;
}

std::vector<std::string> SceneFile::CheckFile(const fs::path& path) {
  Prepare();
  std::vector<std::string> errors;
  auto scene = ParseFile(path, errors);
  if (!scene) return errors;
  World scratch;
  // Under an inactive holder the components are made and their references resolved, but no
  // creation hook runs: checking must not start game behaviour.
  Object* holder = scratch.CreateObject("scenecheck");
  holder->SetActive(false);
  return Build(*scene, scratch, holder).errors;
}

Json SceneFile::Write(const std::vector<const Object*>& roots) {
  Json objects = Json::array();
  for (const Object* o : roots)
    if (o && o->IsAlive()) objects.push_back(WriteObject(*o));
  return Json{{"objects", std::move(objects)}};
}

const SceneObjectDesc* SceneFile::ResolveName(const SceneDesc& scene, const std::string& name, std::string& error) {
  if (name.find('/') != std::string::npos) {
    const std::vector<SceneObjectDesc>* level = &scene.objects;
    const SceneObjectDesc* at = nullptr;
    size_t start = 0;
    while (true) {
      size_t slash = name.find('/', start);
      std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      std::string walked = name.substr(0, slash);
      const SceneObjectDesc* match = nullptr;
      int count = 0;
      for (const auto& o : *level)
        if (o.name == part) {
          if (!match) match = &o;
          ++count;
        }
      if (count == 0) {
        error = "no object at path " + Quoted(name) + " in the file (" + Quoted(walked) + " is missing)";
        return nullptr;
      }
      if (count > 1) {
        error = "path " + Quoted(name) + " is ambiguous: " + Quoted(walked) + " names " + std::to_string(count) + " objects";
        return nullptr;
      }
      at = match;
      if (slash == std::string::npos) return at;
      level = &at->children;
      start = slash + 1;
    }
  }
  std::vector<std::pair<const SceneObjectDesc*, std::string>> found;
  CollectNamed(scene.objects, name, "", found);
  if (found.size() == 1) return found.front().first;
  if (found.empty()) {
    error = "no object named " + Quoted(name) + " in the file";
    return nullptr;
  }
  std::string paths;
  for (const auto& [desc, path] : found) paths += (paths.empty() ? "" : ", ") + Quoted(path);
  error = "object name " + Quoted(name) + " is ambiguous (" + paths + "); name it by its path";
  return nullptr;
}

SceneLoadResult LoadSceneFile(const fs::path& path, World& world, Object* parent) {
  SceneFile::Prepare();
  SceneLoadResult result;
  auto scene = SceneFile::ParseFile(path, result.errors);
  if (scene) result = SceneFile::Build(*scene, world, parent);
  for (const auto& e : result.errors) Log::Error(e);
  return result;
}

}  // namespace engine
