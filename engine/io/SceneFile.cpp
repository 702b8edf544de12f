/*
 * Ties the halves of scene loading together and holds the name lookup they rely on. Loading runs
 * parse, then build, and stops after the parse when that yields no scene; checking takes the same
 * route into a throwaway world. Writing goes the other way, from live objects to JSON. The path
 * lookup works on a SceneDesc alone, which lets the parser call it to resolve references before
 * any object exists.
 */
#include "engine/io/SceneFile.h"

#include <fstream>

#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneParser.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Collects the index path of each object with this name, depth first and parents before children.
// It does not stop at the first hit, because the caller needs the full list to report an
// ambiguity. `at` is the path of the current object and is back to its former state on return.
void CollectNamed(const std::vector<SceneObjectDesc>& list, const std::string& name, std::vector<size_t>& at,
                  std::vector<std::vector<size_t>>& out) {
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& o = list[i];
    at.push_back(i);
    if (o.name == name) out.push_back(at);
    CollectNamed(o.children, name, at, out);
    at.pop_back();
  }
}

std::string NamePath(const SceneDesc& scene, const std::vector<size_t>& at) {
  std::string path;
  const std::vector<SceneObjectDesc>* level = &scene.objects;
  for (size_t i : at) {
    const SceneObjectDesc& o = (*level)[i];
    path += (path.empty() ? "" : "/") + o.name;
    level = &o.children;
  }
  return path;
}

Json WriteObject(const Object& o) {
  Json j = Json::object();
  j["name"] = o.name();
  // Tag, layer and active are written only when they differ from the defaults in SceneObjectDesc,
  // which a parse fills in for absent keys.
  if (o.tag() != "Untagged") j["tag"] = o.tag();
  if (o.layer() != 0) {
    std::string layerName = Layers::LayerToName(o.layer());
    // The name is used only if it maps back to this same index. An unnamed layer, or a name that
    // leads to another index, is written as a number, so a reload gives the same layer.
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

std::shared_ptr<const SceneDesc> SceneFile::Parse(std::string_view text, const std::string& file,
                                                  std::vector<std::string>& errors) {
  return SceneParser::Parse(text, file, errors);
}

std::shared_ptr<const SceneDesc> SceneFile::ParseFile(const fs::path& path, std::vector<std::string>& errors) {
  return SceneParser::ParseFile(path, errors);
}

SceneLoadResult SceneFile::Build(const SceneDesc& scene, World& world, Object* parent) {
  SceneLoadResult result;
  // Checked before the builder opens its batch, so a refused parent leaves the world untouched.
  if (parent && (!parent->IsAlive() || parent->world() != &world)) {
    ReadContext(scene.file, &result.errors).Error("the parent object is destroyed or belongs to another world");
    return result;
  }
  std::vector<Object*> roots = SceneBuilder::Build(scene, world, parent, result.errors);
  for (Object* r : roots) result.roots.emplace_back(r);
  return result;
}

std::vector<std::string> SceneFile::CheckFile(const fs::path& path) {
  std::vector<std::string> errors;
  auto scene = ParseFile(path, errors);
  if (!scene) return errors;
  // Local to the check: whatever is built in it goes away on return, and just the error list is
  // handed out.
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

std::vector<size_t> SceneFile::ResolvePath(const SceneDesc& scene, const std::string& name, std::string& error) {
  // Any slash selects the path walk from the root list, level by level. A plain name is instead
  // searched in the whole tree, so "Hand" finds a nested object, while "Hero/Hand" needs Hero to
  // be a root.
  if (name.find('/') != std::string::npos) {
    const std::vector<SceneObjectDesc>* level = &scene.objects;
    std::vector<size_t> at;
    size_t start = 0;
    while (true) {
      size_t slash = name.find('/', start);
      std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      // The part of the path up to this level, for the messages: if "Root/Panel/Button" fails at
      // its second step, they name 'Root/Panel'. On the last part slash is npos and this is the
      // whole name.
      std::string walked = name.substr(0, slash);
      size_t match = 0;
      int count = 0;
      // The loop runs over all siblings even after a match, because a second one of the same name
      // makes the path ambiguous.
      for (size_t i = 0; i < level->size(); ++i)
        if ((*level)[i].name == part) {
          if (count == 0) match = i;
          ++count;
        }
      if (count == 0) {
        error = "no object at path " + Quoted(name) + " in the file (" + Quoted(walked) + " is missing)";
        return {};
      }
      if (count > 1) {
        error = "path " + Quoted(name) + " is ambiguous: " + Quoted(walked) + " names " + std::to_string(count) + " objects";
        return {};
      }
      at.push_back(match);
      if (slash == std::string::npos) return at;
      level = &(*level)[match].children;
      start = slash + 1;
    }
  }
  std::vector<size_t> walk;
  std::vector<std::vector<size_t>> found;
  CollectNamed(scene.objects, name, walk, found);
  if (found.size() == 1) return found.front();
  if (found.empty()) {
    error = "no object named " + Quoted(name) + " in the file";
    return {};
  }
  std::string paths;
  for (const auto& at : found) paths += (paths.empty() ? "" : ", ") + Quoted(NamePath(scene, at));
  error = "object name " + Quoted(name) + " is ambiguous (" + paths + "); name it by its path";
  return {};
}

const SceneObjectDesc* SceneFile::ResolveName(const SceneDesc& scene, const std::string& name, std::string& error) {
  std::vector<size_t> path = ResolvePath(scene, name, error);
  // Empty can only mean failure, as a found object has at least its root index. The pointer
  // returned below leads into `scene` and is valid as long as that is.
  if (path.empty()) return nullptr;
  const SceneObjectDesc* at = &scene.objects.at(path.front());
  for (size_t i = 1; i < path.size(); ++i) at = &at->children.at(path[i]);
  return at;
}

SceneLoadResult LoadSceneFile(const fs::path& path, World& world, Object* parent) {
  SceneLoadResult result;
  auto scene = SceneFile::ParseFile(path, result.errors);
  // A failed parse keeps its own errors and no roots; otherwise the result of the build replaces
  // the whole struct.
  if (scene) result = SceneFile::Build(*scene, world, parent);
  for (const auto& e : result.errors) Log::Error(e);
  return result;
}

}  // namespace engine
