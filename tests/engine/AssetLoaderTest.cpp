// Loading by address: the address mapping, and asynchronous instantiation under a parent.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "IoTestProbe.h"
#include "engine/core/World.h"
#include "engine/core/Workers.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"

using namespace engine;
using iotest::IoTestProbe;

namespace {

// The test data directory comes from a compile-time macro, so these tests do not depend on the
// working directory.
const std::string kRoot = std::string(STORYBET_TEST_DATA) + "/io/assets";
const std::string kProbe = "Assets/Prefabs/Test/Probe.prefab";

// Every test gets its own World, but the asset roots, the probe's hook log and the log sink are
// global to the process. SetUp redirects them and TearDown must put them back, or a later test
// would write into a destroyed fixture.
class AssetLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoots = Paths::AssetRoots();
    Paths::SetAssetRoots({kRoot});
    iotest::hookLog = &hooks;
    Log::SetQuiet(true);
    // The sink captures `this`, so it may stay installed only as long as the fixture lives. Quiet
    // mode does not stop lines from reaching it, as the tests that read logLines rely on.
    Log::SetSink([this](Log::Level, const std::string& line) { logLines.push_back(line); });
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    Log::SetQuiet(false);
    iotest::hookLog = nullptr;
    Paths::SetAssetRoots(savedRoots);
  }
  // Returns the world's own loader, the same one a component reaches through world()->System, so
  // pendingCount() also covers loads that were requested by game code.
  AssetLoader& loader() { return world.System<AssetLoader>(); }

  std::vector<std::filesystem::path> savedRoots;
  std::vector<std::string> hooks, logLines;
  // Declared last and therefore destroyed first, while the vectors above still exist.
  World world;
};

TEST_F(AssetLoaderTest, AddressesMapUnderTheAssetsFolderAndEscapesAreRefused) {
  EXPECT_EQ(AssetLoader::AddressToRelative("Assets/Prefabs/Levels/MainStory/Chap1/Chap1-Stage2.prefab"),
            "Prefabs/Levels/MainStory/Chap1/Chap1-Stage2.prefab.json");
  // Only a part that is exactly ".." climbs a folder. "A..B.prefab" merely contains the two dots
  // and must pass.
  EXPECT_EQ(AssetLoader::AddressToRelative("Assets/Prefabs/Levels/Bonus Level/A..B.prefab"),
            "Prefabs/Levels/Bonus Level/A..B.prefab.json")
      << "blanks and dots inside a name are fine";

  const std::string leaves = "the address leaves the assets folder";
  const std::string badPart = "the address has an empty or \".\" part";
  const std::string noPrefix = "the address does not start with \"Assets/\"";
  // Some addresses break several rules, and the expected reason fixes which check wins:
  // "/Assets/x" is absolute before it lacks the prefix, and "Assets\x" holds a backslash before
  // anything else. "Assets/Prefabs/.." is refused although it would climb no higher than the
  // assets folder. The NUL case passes its length of 17 because a plain C string would end at the
  // NUL and leave the valid address "Assets/x".
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"", "the address is empty"},
      {"Assets/../x", leaves},
      {"Assets/a/../../b", leaves},
      {"Assets/Prefabs/..", leaves},
      {"/etc/passwd", "the address is absolute"},
      {"/Assets/x", "the address is absolute"},
      {"Assets\\x", "the address holds a backslash"},
      {"Assets/Prefabs\\..\\..\\x", "the address holds a backslash"},
      {std::string("Assets/x\0/../../y", 17), "the address holds a NUL character"},
      {"Assets//etc/passwd", badPart},
      {"Assets/./x", badPart},
      {"Assets/x/", badPart},
      {"Assets/", "the address names no file"},
      {"assets/Prefabs/x", noPrefix},
      {"Prefabs/x", noPrefix},
      {"../Assets/x", noPrefix},
      {"C:/Assets/x", noPrefix},
  };
  for (const auto& [address, reason] : refused) {
    SCOPED_TRACE(address);
    // A fresh string for each address, so a reason left by the previous one cannot satisfy the
    // check.
    std::string why;
    EXPECT_EQ(AssetLoader::AddressToRelative(address, &why), std::nullopt);
    EXPECT_EQ(why, reason);
  }
}

TEST_F(AssetLoaderTest, RefusedAndAbsentAddressesLogAndCompleteWithNoneOnTheNextFrame) {
  auto refused = loader().InstantiateAsync("Assets/../secrets");
  auto absent = loader().InstantiateAsync("Assets/Prefabs/Test/Nope.prefab");
  // Both lines are there before any Step: the address is checked and the file looked up during the
  // request itself.
  EXPECT_EQ(logLines, (std::vector<std::string>{
                          "AssetLoader: refused address 'Assets/../secrets': the address leaves the assets folder",
                          "AssetLoader: no asset file for address 'Assets/Prefabs/Test/Nope.prefab' "
                          "(Prefabs/Test/Nope.prefab.json)"}));
  // Even a request that has already failed stays unfinished until the next frame, so callers see
  // one order of events for good and bad addresses alike.
  EXPECT_FALSE(refused->IsDone());
  world.Step(0.01f);
  ASSERT_TRUE(refused->IsDone());
  ASSERT_TRUE(absent->IsDone());
  EXPECT_FALSE(refused->Result());
  // The task's error is the logged text without the "AssetLoader: " prefix.
  EXPECT_EQ(refused->Errors(),
            (std::vector<std::string>{"refused address 'Assets/../secrets': the address leaves the assets folder"}));
  EXPECT_FALSE(absent->Result());
  EXPECT_EQ(absent->Errors().size(), 1u);
}

// Asks for a load from inside a frame's update, as game code does.
class Requester : public Component {
 public:
  std::shared_ptr<LoadTask> task;
  Ref<Object> parent;
  // Stays -1 until the request is made; afterwards it is the frame against which the probe's
  // creation frame is compared.
  long long requestFrame = -1;
  void OnUpdate() override {
    // Requests once only. Without this check the second Step would replace the task under test
    // with a new, pending one.
    if (task) return;
    requestFrame = world()->time().frameCount;
    task = world()->System<AssetLoader>().InstantiateAsync(kProbe, parent.get());
  }
};

TEST_F(AssetLoaderTest, ADeterministicLoadCompletesOnTheNextFrameUnderItsParentKeepingLocalPlacement) {
  Object* parent = world.CreateObject("LevelHolder");
  parent->transform().SetLocalPosition({10, 5, 0});
  parent->transform().SetLocalScale({2, 2, 1});
  auto* requester = world.CreateObject("Requester")->AddComponent<Requester>();
  requester->parent = Ref<Object>(parent);

  // The requester's update runs inside this frame and issues the load, so the load must still be
  // pending when the Step returns and no probe hook may have run.
  world.Step(0.01f);
  ASSERT_TRUE(requester->task);
  LoadTask& task = *requester->task;
  EXPECT_FALSE(task.IsDone());
  EXPECT_EQ(loader().pendingCount(), 1u);
  EXPECT_TRUE(hooks.empty());

  world.Step(0.01f);
  ASSERT_TRUE(task.IsDone());
  ASSERT_TRUE(task.Result()) << (task.Errors().empty() ? "" : task.Errors()[0]);
  EXPECT_TRUE(task.Errors().empty());
  Object* stage = task.Result().get();
  EXPECT_EQ(stage->name(), "StageRoot");
  EXPECT_EQ(stage->parent(), parent);
  EXPECT_EQ(stage->transform().localPosition(), Vec3(3, 4, 0));
  // The parent's scale and position apply on top of the kept local placement: x = 10 + 2 * 3 = 16
  // and y = 5 + 2 * 4 = 13.
  EXPECT_EQ(stage->transform().position(), Vec3(16, 13, 0));
  auto* probe = stage->GetComponent<IoTestProbe>();
  EXPECT_EQ(probe->createFrame, requester->requestFrame + 1);
  // The probe noted this text while its create hook ran, so the link to Marker was already
  // resolved by then.
  EXPECT_EQ(probe->seenAtCreate, "link=Marker last=no");
  // The link must point at the Marker below this very instance.
  EXPECT_EQ(probe->link.get(), stage->Find("Marker"));
  EXPECT_EQ(hooks, (std::vector<std::string>{"stage.create", "stage.enable", "stage.start"}))
      << "built at the frame's start, so it also starts in that frame";
  EXPECT_EQ(loader().pendingCount(), 0u);
}

TEST_F(AssetLoaderTest, ALoadWhoseParentWasDestroyedCompletesWithNone) {
  Object* parent = world.CreateObject("LevelHolder");
  auto task = loader().InstantiateAsync(kProbe, parent);
  // Destroyed between the request and the frame that would complete it, so the loader has to
  // notice at completion that the parent is gone.
  world.Destroy(parent);
  world.Step(0.01f);
  ASSERT_TRUE(task->IsDone());
  EXPECT_FALSE(task->Result());
  EXPECT_EQ(task->Errors(), (std::vector<std::string>{"the parent of '" + kProbe +
                                                      "' was destroyed before the load completed"}));
  EXPECT_TRUE(hooks.empty());
  // Neither the destroyed parent nor a stage placed at the scene root instead may remain.
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(AssetLoaderTest, BadPrefabFilesCompleteWithNoneAndTheirErrors) {
  const std::string file = kRoot + "/Prefabs/Test/";
  auto broken = loader().InstantiateAsync("Assets/Prefabs/Test/Broken.prefab");
  auto two = loader().InstantiateAsync("Assets/Prefabs/Test/Two.prefab");
  world.Step(0.01f);
  ASSERT_TRUE(broken->IsDone());
  ASSERT_TRUE(two->IsDone());
  EXPECT_FALSE(broken->Result());
  // The error names the file, then the place inside it as a JSON pointer, then what was expected
  // and what was found.
  const std::string brokenError =
      file + "Broken.prefab.json: /objects/0/components/0/value: expected an integer, found string";
  EXPECT_EQ(broken->Errors(), (std::vector<std::string>{brokenError}));
  EXPECT_FALSE(two->Result());
  EXPECT_EQ(two->Errors(), (std::vector<std::string>{file + "Two.prefab.json: /objects: a prefab must hold exactly one "
                                                            "root object, found 2"}));
  // Broken was requested first, so its error is the first line logged.
  EXPECT_EQ(logLines.at(0), brokenError) << "failed loads are logged";
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(AssetLoaderTest, AWholeSceneLoadBuildsEveryRootAtTheSceneRootAndAMissingFileCompletesWithItsError) {
  // Takes a file path, not an "Assets/" address. The file is the one the test above sees refused
  // as a prefab for its two roots; as a scene it is valid.
  auto scene = loader().LoadSceneAsync(kRoot + "/Prefabs/Test/Two.prefab.json");
  auto missing = loader().LoadSceneAsync(kRoot + "/scenes/None.json");
  EXPECT_FALSE(scene->IsDone());
  world.Step(0.01f);
  ASSERT_TRUE(scene->IsDone());
  ASSERT_EQ(scene->Roots().size(), 2u) << (scene->Errors().empty() ? "" : scene->Errors()[0]);
  // With several roots, Result() gives the first one.
  EXPECT_EQ(scene->Result().get(), scene->Roots()[0].get());
  for (const auto& root : scene->Roots()) EXPECT_EQ(root->parent(), nullptr);
  ASSERT_TRUE(missing->IsDone());
  EXPECT_TRUE(missing->Roots().empty());
  EXPECT_EQ(missing->Errors(), (std::vector<std::string>{kRoot + "/scenes/None.json: cannot open the file"}));
  EXPECT_EQ(logLines.at(0), "AssetLoader: " + kRoot + "/scenes/None.json: cannot open the file");
}

TEST_F(AssetLoaderTest, InWindowModeThePollNeverBlocksAndTheLoadStillCompletes) {
  engine::Workers pool(2, false);  // a window run's service: parses run on its threads
  // Declared after the pool, so it ends before the pool is destroyed.
  engine::Workers::Use use(pool);
  auto task = loader().InstantiateAsync(kProbe);
  // Bounded: the parse takes microseconds; the bound only keeps a broken loader from hanging.
  for (int frame = 0; frame < 5000 && !task->IsDone(); ++frame) {
    // The parse may finish on a pool thread at any time, so the number of frames needed is not
    // fixed, unlike in the tests above that expect exactly one.
    world.Step(0.01f);
    if (!task->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(task->IsDone());
  ASSERT_TRUE(task->Result());
  // No parent was given, so the object stands at the scene root.
  EXPECT_EQ(task->Result()->parent(), nullptr);
}

}  // namespace
