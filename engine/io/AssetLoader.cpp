/*
 * Turns an address or a scene file path into live objects in two stages: a worker job parses the
 * file into a shared result, and a completion posted to the world's queue builds the objects from
 * it on the main thread. Refused requests take the same route without a parse, so a task becomes
 * done in one place only, Complete. The pending list keeps each request alive until its completion
 * runs. Afterwards the parsed description goes back to the workers to be freed.
 */
#include "engine/io/AssetLoader.h"

#include <chrono>
#include <exception>
#include <system_error>

#include "engine/core/Workers.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/sdk/SdkQueue.h"

namespace engine {

namespace {
constexpr std::string_view kAddressPrefix = "Assets/";
}  // namespace

std::optional<std::string> AssetLoader::AddressToRelative(const std::string& address, std::string* reason) {
  auto refuse = [&](const char* why) -> std::optional<std::string> {
    if (reason) *reason = why;
    return std::nullopt;
  };
  if (address.empty()) return refuse("the address is empty");
  if (address.find('\0') != std::string::npos) return refuse("the address holds a NUL character");
  if (address.find('\\') != std::string::npos) return refuse("the address holds a backslash");
  if (address.front() == '/') return refuse("the address is absolute");
  // compare clamps its length to the string, so an address shorter than the prefix is a plain
  // mismatch, and the substr below cannot start past the end.
  if (address.compare(0, kAddressPrefix.size(), kAddressPrefix) != 0) return refuse("the address does not start with \"Assets/\"");
  std::string rest = address.substr(kAddressPrefix.size());
  if (rest.empty()) return refuse("the address names no file");
  size_t start = 0;
  // Checks each part between slashes, the last included. "Assets/A//B" leaves "A//B", whose second
  // part is empty; "Assets/A/" ends in an empty part too. Both are refused.
  while (true) {
    size_t slash = rest.find('/', start);
    std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") return refuse("the address leaves the assets folder");
    if (part.empty() || part == ".") return refuse("the address has an empty or \".\" part");
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string relative = rest + ".json";
  if (!Paths::IsSafeRelative(relative)) return refuse("the address leaves the assets folder");
  return relative;
}

std::optional<std::filesystem::path> AssetLoader::ResolveAddress(const std::string& address, std::string* error) {
  std::string reason;
  auto relative = AddressToRelative(address, &reason);
  std::string message;
  std::optional<std::filesystem::path> file;
  if (!relative) message = "refused address '" + address + "': " + reason;
  else if (!(file = Paths::FindAsset(*relative))) message = "no asset file for address '" + address + "' (" + *relative + ")";
  if (file) return file;
  Log::Error("AssetLoader: " + message);
  // Written only on failure: on success the caller's string stays as it was.
  if (error) *error = message;
  return std::nullopt;
}

AssetLoader::AssetLoader(World& world) : world_(world) {
  SdkDispatcher::Of(world_);  // the queue completions come back through
}

AssetLoader::~AssetLoader() {
  for (auto& f : releases_) f.wait();
}

std::shared_ptr<LoadTask> AssetLoader::InstantiateAsync(const std::string& address, Object* parent) {
  std::string error;
  auto file = ResolveAddress(address, &error);
  return Queue(address, file, std::move(error), parent, false);
}

std::shared_ptr<LoadTask> AssetLoader::LoadSceneAsync(const std::filesystem::path& file) {
  std::error_code ec;
  // With the error_code overload a failed lookup reads as false instead of throwing, so a missing
  // file, a directory and a failed lookup all end in the same error.
  if (std::filesystem::is_regular_file(file, ec)) return Queue(file.string(), file, {}, nullptr, true);
  std::string error = file.string() + ": cannot open the file";
  Log::Error("AssetLoader: " + error);
  return Queue(file.string(), std::nullopt, std::move(error), nullptr, true);
}

std::shared_ptr<LoadTask> AssetLoader::Queue(std::string address, const std::optional<std::filesystem::path>& file,
                                             std::string error, Object* parent, bool wholeScene) {
  auto task = std::make_shared<LoadTask>();
  task->address_ = std::move(address);
  auto p = std::make_shared<Pending>();
  p->task = task;
  p->parent = Ref<Object>(parent);
  p->hasParent = parent != nullptr;
  p->wholeScene = wholeScene;
  std::future<void> work;
  if (file) {
    // The job touches only its own result: no scene object, no component, no part of the loader.
    auto parsed = std::make_shared<Parsed>();
    p->parsed = parsed;
    // The job gets copies of the path and address and shares only the Parsed, so it stays valid if
    // the loader or the task goes away first.
    work = Workers::Current().Submit([parsed, file = *file, address = task->address_] {
      try {
        parsed->scene = SceneFile::ParseFile(file, parsed->errors);
      } catch (const std::exception& e) {
        // A null scene is what Complete takes as failure, so none may remain beside the error.
        parsed->scene.reset();
        parsed->errors.push_back(address + ": the load failed: " + e.what());
      }
    });
  } else {
    // Even a refused request completes at the next frame, like every other load.
    task->errors_.push_back(std::move(error));
  }
  pending_.push_back(p);
  std::weak_ptr<Pending> weak = p;
  SdkDispatcher::Of(world_).Post(
      [this, weak] {
        // The lock comes before any use of `this`: it succeeds only while the loader's list still
        // holds the request.
        if (auto pending = weak.lock()) Finish(pending);
      },
      1, std::move(work));
  return task;
}

void AssetLoader::Finish(const std::shared_ptr<Pending>& p) {
  // `p` must not refer to an element of pending_, which this erases; the completion passes its own
  // locked handle, which also keeps the request alive through Complete.
  std::erase(pending_, p);
  static const Parsed kNone;
  Complete(*p, p->parsed ? *p->parsed : kNone);
  if (p->parsed && p->parsed->scene) {
    // Moved rather than copied, so the shared Parsed keeps no reference. This runs even when the
    // build failed.
    Release(std::move(p->parsed->scene));
  }
}

void AssetLoader::Release(std::shared_ptr<const SceneDesc> scene) {
  // A zero wait only polls, dropping finished releases without blocking, so the list does not grow
  // with every load.
  std::erase_if(releases_, [](std::future<void>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  releases_.push_back(Workers::Current().Offload([scene = std::move(scene)]() mutable { scene.reset(); }));
}

void AssetLoader::Complete(Pending& p, const Parsed& parsed) {
  LoadTask& task = *p.task;
  // Set before any return, so failed loads are done as well.
  task.done_ = true;
  if (!task.errors_.empty()) return;  // refused at request time, already logged
  auto fail = [&](std::vector<std::string> errors) {
    for (auto& e : errors) Log::Error(e);
    task.errors_ = std::move(errors);
  };
  if (!parsed.scene) return fail(parsed.errors);
  const SceneDesc& scene = *parsed.scene;
  // A destroyed parent reads as empty, just like none given; hasParent tells them apart, or the
  // prefab would be built at the scene root.
  if (p.hasParent && !p.parent) {
    std::string message = "the parent of '" + task.address_ + "' was destroyed before the load completed";
    Log::Warning("AssetLoader: " + message);
    task.errors_.push_back(message);
    return;
  }
  if (!p.wholeScene && scene.objects.size() != 1)
    return fail({scene.file + ": /objects: a prefab must hold exactly one root object, found " +
                 std::to_string(scene.objects.size())});
  SceneLoadResult built = SceneFile::Build(scene, world_, p.parent.get());
  if (!built.ok()) return fail(std::move(built.errors));
  // An empty scene has no front element; the first root is read before the list is moved away.
  if (!built.roots.empty()) task.result_ = built.roots.front();
  task.roots_ = std::move(built.roots);
}

}  // namespace engine
