#pragma once
// Loading scene objects by address.
//
// An address names a prefab file under the assets folder: "Assets/Prefabs/Levels/A/B.prefab" is
// the file "Prefabs/Levels/A/B.prefab.json" of the first asset root that has it (Paths::FindAsset).
// Addresses that are absolute, hold "..", "." or empty parts or a backslash, or do not start with
// "Assets/" are refused with a log line.
//
// InstantiateAsync reads and parses the file on the worker service (Workers::Submit); the build
// of the objects is posted to the world's SdkQueue and runs on the main thread at the start of a
// later frame, which completes the task. In inline mode (headless runs, tests) the parse is done
// when it is asked for, so a load always completes at the start of the frame after the request;
// otherwise the frame never waits and a load completes on the first frame that finds its parse done.
//
// LoadSceneAsync does the same for a whole scene file (any number of root objects, built at the
// scene root): the game's scene is read while its loading screen is already up.
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/io/SceneFile.h"

namespace engine {

/// A pending or finished load, shared by the loader and the caller. Main thread only.
class LoadTask {
 public:
  const std::string& address() const { return address_; }
  bool IsDone() const { return done_; }
  /// The built root object; empty while pending, when the load failed, and once it is destroyed.
  /// For a scene load, its first root.
  Ref<Object> Result() const { return result_; }
  /// Every built root (one for a prefab); empty while pending and when the load failed.
  const std::vector<Ref<Object>>& Roots() const { return roots_; }
  /// Why the load failed ("<file>: <pointer>: <message>" for bad files); empty on success.
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  friend class AssetLoader;
  std::string address_;
  bool done_ = false;
  Ref<Object> result_;
  std::vector<Ref<Object>> roots_;
  std::vector<std::string> errors_;
};

class AssetLoader : public WorldSystem {
 public:
  explicit AssetLoader(World& world);
  /// Waits for descriptions being freed; loads still pending never complete (their parses finish
  /// on the worker service and are dropped).
  ~AssetLoader() override;

  /// Starts loading the prefab at `address` to be built under `parent` (nullptr: scene root) with
  /// the local placement written in the file. Accepted at once, from any point of the frame. The
  /// task completes with none when the address is refused or absent, the file has errors, it does
  /// not hold exactly one root object, or the parent was destroyed before completion.
  std::shared_ptr<LoadTask> InstantiateAsync(const std::string& address, Object* parent = nullptr);
  /// Starts loading the scene file `file` (a path, such as Paths::FindAsset gives) with all its
  /// root objects at the scene root. Completes like InstantiateAsync; the task's address is the
  /// file. An empty scene completes with no roots and no error.
  std::shared_ptr<LoadTask> LoadSceneAsync(const std::filesystem::path& file);
  /// Loads still waiting for their frame.
  size_t pendingCount() const { return pending_.size(); }

  /// The asset-relative file of an address ("Prefabs/A.prefab.json"); none with `reason` set when
  /// the address is refused. Does not look at the disk and does not log.
  static std::optional<std::string> AddressToRelative(const std::string& address, std::string* reason = nullptr);
  /// The existing file of an address; none, with a log line, when refused or absent.
  static std::optional<std::filesystem::path> ResolveAddress(const std::string& address, std::string* error = nullptr);

 private:
  struct Parsed {
    std::shared_ptr<const SceneDesc> scene;
    std::vector<std::string> errors;
  };
  struct Pending {
    std::shared_ptr<LoadTask> task;
    Ref<Object> parent;
    bool hasParent = false;
    bool wholeScene = false;                 // LoadSceneAsync: any number of roots
    std::shared_ptr<Parsed> parsed;          // written by the parse job; none when refused
  };
  /// The posted completion of one load (main thread, a later frame begin).
  void Finish(const std::shared_ptr<Pending>& p);
  void Complete(Pending& p, const Parsed& parsed);
  /// Frees a built scene's description on the worker service: its many small pieces took as long
  /// to free as the objects took to build.
  void Release(std::shared_ptr<const SceneDesc> scene);
  /// Queues a load whose file is known (none: refused with `error`).
  std::shared_ptr<LoadTask> Queue(std::string address, const std::optional<std::filesystem::path>& file,
                                  std::string error, Object* parent, bool wholeScene);

  World& world_;
  // Owned here; each posted completion holds a weak handle, so one that outlives the loader (its
  // queue is another system of the world) does nothing.
  std::vector<std::shared_ptr<Pending>> pending_;
  std::vector<std::future<void>> releases_;  // declared last: waited for first
};

}  // namespace engine
