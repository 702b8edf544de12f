#include "engine/io/AssetLoader.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"

namespace engine {

namespace {
std::atomic<bool>& DeterministicFlag() {
  static std::atomic<bool> flag{true};
  return flag;
}
constexpr std::string_view kAddressPrefix = "Assets/";
}  // namespace

void AssetLoader::SetDeterministic(bool deterministic) { DeterministicFlag() = deterministic; }
bool AssetLoader::deterministic() { return DeterministicFlag(); }

std::optional<std::string> AssetLoader::AddressToRelative(const std::string& address, std::string* reason) {
  auto refuse = [&](const char* why) -> std::optional<std::string> {
    if (reason) *reason = why;
    return std::nullopt;
  };
  if (address.empty()) return refuse("the address is empty");
  if (address.find('\0') != std::string::npos) return refuse("the address holds a NUL character");
  if (address.find('\\') != std::string::npos) return refuse("the address holds a backslash");
  if (address.front() == '/') return refuse("the address is absolute");
  if (address.compare(0, kAddressPrefix.size(), kAddressPrefix) != 0) return refuse("the address does not start with \"Assets/\"");
  std::string rest = address.substr(kAddressPrefix.size());
  if (rest.empty()) return refuse("the address names no file");
  size_t start = 0;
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
  if (error) *error = message;
  return std::nullopt;
}

AssetLoader::AssetLoader(World& world) : world_(world) {}

AssetLoader::~AssetLoader() = default;  // each std::async future waits for its worker

std::shared_ptr<LoadTask> AssetLoader::InstantiateAsync(const std::string& address, Object* parent) {
  std::string error;
  auto file = ResolveAddress(address, &error);
  return Queue(address, file, std::move(error), parent, false);
}

std::shared_ptr<LoadTask> AssetLoader::LoadSceneAsync(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) return Queue(file.string(), file, {}, nullptr, true);
  std::string error = file.string() + ": cannot open the file";
  Log::Error("AssetLoader: " + error);
  return Queue(file.string(), std::nullopt, std::move(error), nullptr, true);
}

std::shared_ptr<LoadTask> AssetLoader::Queue(std::string address, const std::optional<std::filesystem::path>& file,
                                             std::string error, Object* parent, bool wholeScene) {
  auto task = std::make_shared<LoadTask>();
  task->address_ = std::move(address);
  Pending p;
  p.task = task;
  p.parent = Ref<Object>(parent);
  p.hasParent = parent != nullptr;
  p.wholeScene = wholeScene;
  p.requestFrame = world_.time().frameCount;
  if (file) {
    p.parse = std::async(std::launch::async, [file = *file] {
      Parsed out;
      out.scene = SceneFile::ParseFile(file, out.errors);
      return out;
    });
  } else {
    // Even a refused request completes at the next frame, like every other load.
    task->errors_.push_back(std::move(error));
  }
  pending_.push_back(std::move(p));
  return task;
}

void AssetLoader::OnFrameBegin() {
  const long long frame = world_.time().frameCount;
  const bool wait = deterministic();
  // Building runs creation hooks, which may request more loads: take this frame's share first.
  std::vector<Pending> ready, keep;
  for (auto& p : pending_) {
    bool due = p.requestFrame < frame;
    if (due && p.parse.valid() && !wait)
      due = p.parse.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    (due ? ready : keep).push_back(std::move(p));
  }
  pending_ = std::move(keep);
  for (auto& p : ready) {
    Parsed parsed;
    if (p.parse.valid()) {
      try {
        parsed = p.parse.get();
      } catch (const std::exception& e) {
        parsed.errors.push_back(p.task->address_ + ": the load failed: " + e.what());
      }
    }
    Complete(p, parsed);
    if (parsed.scene) Release(std::move(parsed.scene));
  }
}

void AssetLoader::Release(std::shared_ptr<const SceneDesc> scene) {
  std::erase_if(releases_, [](std::future<void>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  try {
    releases_.push_back(std::async(std::launch::async, [scene = std::move(scene)]() mutable { scene.reset(); }));
  } catch (const std::system_error&) {
    // No thread to spare: freed here, with the lambda that held it.
  }
}

void AssetLoader::Complete(Pending& p, Parsed& parsed) {
  LoadTask& task = *p.task;
  task.done_ = true;
  if (!task.errors_.empty()) return;  // refused at request time, already logged
  auto fail = [&](std::vector<std::string> errors) {
    for (auto& e : errors) Log::Error(e);
    task.errors_ = std::move(errors);
  };
  if (!parsed.scene) return fail(std::move(parsed.errors));
  const SceneDesc& scene = *parsed.scene;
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
  if (!built.roots.empty()) task.result_ = built.roots.front();
  task.roots_ = std::move(built.roots);
}

}  // namespace engine
