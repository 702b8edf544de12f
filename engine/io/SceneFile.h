#pragma once
// Scene files: JSON descriptions of object trees.
//
//   {"objects": [
//     {"name": "Hero",                       // required; every other key is optional
//      "tag": "Untagged",
//      "layer": "Default",                   // a layer name or an index 0..31
//      "active": true,
//      "transform": {"position": [x, y] or [x, y, z], "rotation": degrees about z,
//                    "scale": [x, y] or [x, y, z]},
//      "components": [{"type": "RegisteredTypeName", "enabled": true, "<field>": value, ...}],
//      "children": [ ...objects of the same shape... ]}
//   ]}
//
// A reference field names another object of the same file: by its name when that name is unique
// in the file, or by a "/"-path of names from one of the file's root objects ("Root/Panel/Button").
//
// Prefab instances. An object entry may name a prefab instead of describing everything itself:
//
//     {"prefab": "Prefabs/Characters/King",     // the file assets/Prefabs/Characters/King.prefab.json
//      "name": "KingLeft",                      // optional; the prefab root's name otherwise
//      "transform": {"position": [-3, 0]},      // each given key replaces the prefab's
//      "components": [{"type": "SpriteRenderer", "color": "#ff0000"}],
//      "children": [ ... ]}                     // appended to the prefab's children
//
// The value is an asset address less its "Assets/" prefix and ".prefab" suffix, mapped as the
// loader maps level addresses, so it never leaves the asset roots. The prefab file holds exactly
// one root object; the instance is a copy of it with the entry's overrides: "name", "tag", "layer",
// "active" and each key of "transform" replace the prefab's; each "components" entry merges into
// the prefab's component of its type field by field (the n-th entry of a type into the n-th such
// component; an entry beyond the prefab's components of its type adds a component); "children"
// are appended. References written inside a prefab resolve within the prefab's own tree, as when
// the prefab is loaded alone; references in the outer file (overrides included) resolve over the
// whole expanded tree, so they may name an object inside an instance by "/"-path
// ("KingLeft/Hand"). Prefabs may hold instances of other prefabs up to kMaxPrefabDepth levels; a
// prefab that instantiates itself, directly or not, is an error naming the chain of files. An
// error inside a prefab reads "<file>: <pointer of the entry>/prefab: <prefab file>: <pointer>:
// <message>", so it names both files.
//
// Loading has two halves. Parse (SceneParser.cpp) turns text into a validated SceneDesc without
// touching any World or making any component (each value is checked by its field's validate), so
// it may run on any thread, several at once. Build (SceneBuilder.cpp) makes the objects on the
// main thread, inside one World batch: every object and component exists and every reference is resolved before the
// first creation hook runs, and hooks then run in file order. Every problem is reported as
// "<file>: <JSON pointer>: <message>"; a file with any problem builds nothing.
//
// A problem is also any value its field cannot hold: a parser error of any kind (syntax, a number
// such as 1e400 or a 400-digit integer), values nested deeper than JsonText::kMaxDepth anywhere, a
// number beyond its field's type (float range, int32 range, no infinities), an enumeration value
// that does not exist, a tag that is not listed (Tags.h), a sprite, audio clip, sorting layer or
// prefab that does not resolve, a value a field refuses (a negative drag, a particle count past
// its bound, a choice area that cannot be tapped, an animation its figure does not have), a
// position farther than a million units from the origin.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Object;
class World;
struct TypeInfo;

/// A reference value of a component entry, resolved at parse time.
struct SceneRefDesc {
  /// JSON pointer of the value inside the component entry ("/link", "/targets/2").
  std::string field;
  /// The name or "/"-path as written.
  std::string name;
  /// Child indices from the scene's root list down to the target; empty until resolved.
  std::vector<size_t> target;
  /// The file errors about this value carry (for a value inside a prefab: the chain of files) and
  /// its JSON pointer there.
  std::string origin;
  std::string pointer;
};

struct SceneComponentDesc {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  /// The component's field values (the entry less "type" and "enabled"), already checked.
  nlohmann::json fields;
  /// JSON pointer of the component entry, in the file `origin` names.
  std::string pointer;
  std::string origin;
  std::vector<SceneRefDesc> refs;
};

struct SceneObjectDesc {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{};
  float rotation = 0;  ///< degrees about z
  Vec3 scale{1, 1, 1};
  std::vector<SceneComponentDesc> components;
  std::vector<SceneObjectDesc> children;
  /// JSON pointer of the object entry.
  std::string pointer;
};

/// A parsed and checked scene file.
struct SceneDesc {
  std::string file;  ///< the name errors carry
  std::vector<SceneObjectDesc> objects;
};

/// Outcome of building a scene: its root objects, or no objects and the errors.
struct SceneLoadResult {
  std::vector<Ref<Object>> roots;
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

class SceneFile {
 public:
  /// Object nesting bound (prefab contents included): no file can exhaust the stack.
  static constexpr int kMaxDepth = 200;
  /// Prefab instances inside prefab instances, at most this deep.
  static constexpr int kMaxPrefabDepth = 8;
  /// A file that expands (through its prefab instances) to more objects is refused.
  static constexpr size_t kMaxObjects = 100000;

  /// Parses and checks scene text: structure, component types, field names and value types, and
  /// that every reference names exactly one object of the file. Any thread. Returns null with at
  /// least one error appended when the text has a problem. `file` is the name errors carry.
  static std::shared_ptr<const SceneDesc> Parse(std::string_view text, const std::string& file,
                                                std::vector<std::string>& errors);
  /// Reads and parses a file; errors carry `path` as given. Any thread.
  static std::shared_ptr<const SceneDesc> ParseFile(const std::filesystem::path& path,
                                                    std::vector<std::string>& errors);

  /// Builds the scene's root objects under `parent` (nullptr: scene roots) with their local
  /// placement from the file, resolves references, then runs the creation hooks (World batch).
  /// Main thread. On an error nothing stays alive (objects already made are destroyed before any
  /// hook ran) and the result holds the errors.
  static SceneLoadResult Build(const SceneDesc& scene, World& world, Object* parent = nullptr);

  /// Parse + build into a scratch world under an inactive holder (so no hook runs) + resolve:
  /// the errors a load of this file would give. Main thread.
  static std::vector<std::string> CheckFile(const std::filesystem::path& path);

  /// Scene JSON for these objects and their subtrees (fields through the registry).
  static nlohmann::json Write(const std::vector<const Object*>& roots);

  /// Finds the object a reference names (see the top of this header). Null with `error` set when
  /// it names none or more than one.
  static const SceneObjectDesc* ResolveName(const SceneDesc& scene, const std::string& name, std::string& error);
  /// The same, as child indices from the scene's root list; empty with `error` set on failure.
  static std::vector<size_t> ResolvePath(const SceneDesc& scene, const std::string& name, std::string& error);
};

/// Reads, parses and builds a scene file at once under `parent` (start-up scenes, tests).
/// Errors are also written to the log.
SceneLoadResult LoadSceneFile(const std::filesystem::path& path, World& world, Object* parent = nullptr);

}  // namespace engine
