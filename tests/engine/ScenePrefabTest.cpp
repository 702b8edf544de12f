// Prefab instances in scene files: overrides, references scoped to each prefab's own tree,
// nesting, cycles and errors that name both files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "IoTestProbe.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/SceneFile.h"

using namespace engine;
using iotest::IoTestOther;
using iotest::IoTestProbe;

namespace {

namespace fs = std::filesystem;

const std::string kRoot = std::string(STORYBET_TEST_DATA) + "/io/assets";
// Errors raised inside a prefab file name it by this full path, so the expected messages are built
// from the same root that SetUp installs. Spelling the root differently in either place breaks the
// comparisons.
const std::string kTest = kRoot + "/Prefabs/Test/";

// The asset roots and the log's quiet flag are static state shared by the whole process, so a test
// borrows them and the fixture puts them back. The World is a plain member: gtest builds a new
// fixture for each test, so objects never carry over.
class ScenePrefabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoots = Paths::AssetRoots();
    Paths::SetAssetRoots({kRoot});
    Log::SetQuiet(true);
  }
  // gtest runs this after a failed ASSERT too, so the saved roots also come back for tests that
  // install roots of their own midway.
  void TearDown() override {
    Log::SetQuiet(false);
    Paths::SetAssetRoots(savedRoots);
  }
  // Parses and builds; the roots, or a failed expectation with the first error.
  std::vector<Ref<Object>> Load(const std::string& text) {
    // ASSERT macros need a function returning void, so failures here are recorded with EXPECT and
    // the early return is written by hand. After a failed parse the caller gets an empty list,
    // which is why callers assert the root count before indexing.
    std::vector<std::string> errors;
    auto scene = SceneFile::Parse(text, "level.json", errors);
    EXPECT_NE(scene, nullptr) << (errors.empty() ? "" : errors[0]);
    if (!scene) return {};
    auto result = SceneFile::Build(*scene, world);
    EXPECT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors[0]);
    return result.roots;
  }
  std::vector<fs::path> savedRoots;
  World world;
};

TEST_F(ScenePrefabTest, AnInstanceIsThePrefabWithTheEntrysOverrides) {
  auto roots = Load(R"({"objects": [
      {"prefab": "Prefabs/Test/Figure", "name": "KingLeft", "layer": "UI", "active": false,
       "transform": {"position": [-3, 0], "scale": [-1, 1]},
       "components": [{"type": "IoTestProbe", "value": 7, "steps": [4]}, {"type": "IoTestOther"}],
       "children": [{"name": "Crown"}]},
      {"prefab": "Prefabs/Test/Figure"},
      {"name": "Judge", "components": [{"type": "IoTestProbe", "link": "KingLeft/Body/Hand", "peer": "Figure"}]}]})");
  ASSERT_EQ(roots.size(), 3u);
  Object* king = roots[0].get();
  Object* plain = roots[1].get();

  // Object settings: given keys replace, the rest is the prefab's.
  EXPECT_EQ(king->name(), "KingLeft");
  EXPECT_EQ(plain->name(), "Figure");
  EXPECT_EQ(king->tag(), "Player");
  EXPECT_EQ(king->layer(), 5);
  EXPECT_FALSE(king->activeSelf());
  EXPECT_TRUE(plain->activeSelf());
  // Two numbers replace x and y alone: [-3, 0] laid over the prefab's (1, 2, 5) gives (-3, 0, 5).
  // The scale works the same way, with z staying 1.
  EXPECT_EQ(king->transform().localPosition(), Vec3(-3, 0, 5)) << "a 2D position keeps the prefab's z";
  EXPECT_EQ(king->transform().localRotation(), 10.0f);
  EXPECT_EQ(king->transform().localScale(), Vec3(-1, 1, 1));
  EXPECT_EQ(plain->transform().localPosition(), Vec3(1, 2, 5));

  // Components merge field by field; a type the prefab lacks is added; children are appended.
  auto* probe = king->GetComponent<IoTestProbe>();
  EXPECT_EQ(probe->label, "figure");
  EXPECT_EQ(probe->value, 7);
  EXPECT_EQ(probe->speed, 2.0f);
  // A list in an override is the whole new list, not an addition to the prefab's: the result is
  // exactly {4}.
  EXPECT_EQ(probe->steps, (std::vector<int>{4}));
  // The second instance still reads 1 after the first was set to 7, so an override must not write
  // into data that instances of one prefab share.
  EXPECT_EQ(plain->GetComponent<IoTestProbe>()->value, 1);
  EXPECT_NE(king->GetComponent<IoTestOther>(), nullptr);
  EXPECT_EQ(plain->GetComponent<IoTestOther>(), nullptr);
  // Body from the prefab plus Crown from the entry make two; the plain instance below has Body
  // alone.
  ASSERT_EQ(king->childCount(), 2);
  EXPECT_EQ(king->Find("Crown")->parent(), king);
  EXPECT_EQ(plain->childCount(), 1);

  // "Hand" is ambiguous in the level, yet each instance's references find its own tree.
  Object* kingHand = king->Find("Body/Hand");
  Object* plainHand = plain->Find("Body/Hand");
  // References are compared as pointers, because both instances hold a Body/Hand and a check by
  // name would pass for the wrong one.
  EXPECT_EQ(probe->link.get(), kingHand);
  EXPECT_EQ(probe->peer.get(), kingHand->GetComponent<IoTestProbe>());
  EXPECT_EQ(kingHand->GetComponent<IoTestProbe>()->link.get(), king) << "the root renamed, the reference still holds";
  EXPECT_EQ(plain->GetComponent<IoTestProbe>()->link.get(), plainHand);
  EXPECT_EQ(plainHand->GetComponent<IoTestProbe>()->link.get(), plain);

  // The level names objects inside an instance by path.
  auto* judge = roots[2]->GetComponent<IoTestProbe>();
  EXPECT_EQ(judge->link.get(), kingHand);
  // The first instance was renamed and the second kept the prefab's name, so the bare name Figure
  // means one object in the level.
  EXPECT_EQ(judge->peer.get(), plain->GetComponent<IoTestProbe>());
}

TEST_F(ScenePrefabTest, OverriddenReferencesResolveInTheOuterFileAndNestedPrefabsKeepTheirOwn) {
  auto roots = Load(R"({"objects": [
      {"prefab": "Prefabs/Test/Troop", "components": [{"type": "IoTestProbe", "peer": "Target"}]},
      {"name": "Target", "components": [{"type": "IoTestProbe", "label": "target"}]}]})");
  ASSERT_EQ(roots.size(), 2u);
  Object* troop = roots[0].get();
  Object* first = troop->Find("First");
  Object* second = troop->Find("Second");
  ASSERT_TRUE(first && second);
  // The troop's own probe mixes two scopes: link was written in the prefab and is looked up there,
  // while peer was written in the level and finds Target, an object that stands outside the troop.
  auto* troopProbe = troop->GetComponent<IoTestProbe>();
  EXPECT_EQ(troopProbe->link.get(), second->Find("Body/Hand")) << "the troop's reference into its nested instance";
  EXPECT_EQ(troopProbe->peer.get(), roots[1]->GetComponent<IoTestProbe>()) << "the level's override";
  // The same split one level down: peer comes from the Troop file, which can see both First and
  // Second, and link comes from the Figure file, which sees just its own tree.
  auto* secondProbe = second->GetComponent<IoTestProbe>();
  EXPECT_EQ(secondProbe->peer.get(), first->GetComponent<IoTestProbe>()) << "the troop's override of its instance";
  EXPECT_EQ(secondProbe->link.get(), second->Find("Body/Hand")) << "the figure's own reference";
  EXPECT_EQ(first->GetComponent<IoTestProbe>()->link.get(), first->Find("Body/Hand"));
}

TEST_F(ScenePrefabTest, BadInstancesAreRefusedWithTheOuterPointerAndThePrefabFile) {
  // The index is 0 in each case because the loop below wraps one entry at a time in its own
  // objects array.
  const std::string at = "level.json: /objects/0/prefab: ";
  // Each case pairs an entry with the complete list of errors. The lists are compared whole, so a
  // follow-up error after the first one fails the test as well.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {R"({"prefab": 3})", {at + "expected a prefab address such as \"Prefabs/Characters/King\", found number"}},
      {R"({"prefab": "Prefabs/Test/Nope"})", {at + "no prefab file for 'Prefabs/Test/Nope' (Prefabs/Test/Nope.prefab.json)"}},
      {R"({"prefab": "Prefabs/../../secret"})", {at + "refused prefab 'Prefabs/../../secret': the address leaves the assets folder"}},
      {R"({"prefab": "/etc/passwd"})", {at + "refused prefab '/etc/passwd': the address has an empty or \".\" part"}},
      {R"({"prefab": "Prefabs/Test/Broken"})",
       {at + kTest + "Broken.prefab.json: /objects/0/components/0/value: expected an integer, found string"}},
      {R"({"prefab": "Prefabs/Test/Two"})",
       {at + kTest + "Two.prefab.json: /objects: a prefab must hold exactly one root object, found 2"}},
      {R"({"prefab": "Prefabs/Test/CycleA"})",
       {at + kTest + "CycleA.prefab.json: /objects/0/children/0/prefab: " + kTest +
        "CycleB.prefab.json: /objects/0/children/0/prefab: prefab cycle: Prefabs/Test/CycleA.prefab.json -> "
        "Prefabs/Test/CycleB.prefab.json -> Prefabs/Test/CycleA.prefab.json"}},
      // overrides are checked like any entry
      {R"({"prefab": "Prefabs/Test/Figure", "colour": 1})", {"level.json: /objects/0/colour: unknown key 'colour'"}},
      {R"({"prefab": "Prefabs/Test/Figure", "components": [{"type": "IoTestProbe", "value": "x"}]})",
       {"level.json: /objects/0/components/0/value: expected an integer, found string"}},
      {R"({"prefab": "Prefabs/Test/Figure", "components": [{"type": "IoTestProbe", "link": "Ghost"}]})",
       {"level.json: /objects/0/components/0/link: no object named 'Ghost' in the file"}},
  };
  for (const auto& [entry, expected] : cases) {
    SCOPED_TRACE(entry);
    std::vector<std::string> errors;
    EXPECT_EQ(SceneFile::Parse(R"({"objects": [)" + entry + "]}", "level.json", errors), nullptr);
    EXPECT_EQ(errors, expected);
  }

  // A reference of a prefab to the wrong component type shows up when building, naming both files.
  std::vector<std::string> errors;
  // Parsing accepts this file: the name Plain does resolve, and whether that object has the wanted
  // component is decided in Build.
  auto scene = SceneFile::Parse(R"({"objects": [{"prefab": "Prefabs/Test/WrongPeer"}]})", "level.json", errors);
  ASSERT_NE(scene, nullptr);
  auto result = SceneFile::Build(*scene, world);
  EXPECT_EQ(result.errors, (std::vector<std::string>{at + kTest + "WrongPeer.prefab.json: /objects/0/components/0/peer: "
                                                            "object 'Plain' has no component of the referenced type"}));
  EXPECT_TRUE(result.roots.empty());
  // The count is read after one step, so the failed build must leave nothing behind by the end of
  // the next frame rather than at once.
  world.Step(0.01f);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(ScenePrefabTest, NestingAndExpansionAreBounded) {
  // Deep0 holds Deep1 ... holds Deep10: past the prefab depth limit.
  fs::path dir = fs::temp_directory_path() / ("storybet-prefabs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir / "Prefabs");
  // Eleven files form a chain, and the one for i = 10 has an empty children list that ends it.
  // Starting at Deep0 nests 11 prefabs, over the limit of 8; starting at Deep3 nests Deep3 to
  // Deep10, exactly 8.
  for (int i = 0; i <= 10; ++i) {
    std::ofstream(dir / "Prefabs" / ("Deep" + std::to_string(i) + ".prefab.json"))
        << R"({"objects": [{"name": "d", "children": [)"
        << (i < 10 ? R"({"prefab": "Prefabs/Deep)" + std::to_string(i + 1) + "\"}" : "") << "]}]}";
  }
  // Wide0 holds ten Wide1, each ten Wide2 ...: 10^6 objects.
  for (int i = 0; i <= 6; ++i) {
    std::string children;
    // Wide6 gets no children, so the nesting is 7 prefabs deep and stays under the depth limit.
    // That leaves the object count as the limit to trip: 1 + 10 + 100 and so on up to 10^6 is
    // 1,111,111 objects.
    for (int k = 0; i < 6 && k < 10; ++k) children += std::string(k ? "," : "") + R"({"prefab": "Prefabs/Wide)" + std::to_string(i + 1) + "\"}";
    std::ofstream(dir / "Prefabs" / ("Wide" + std::to_string(i) + ".prefab.json"))
        << R"({"objects": [{"name": "w", "children": [)" << children << "]}]}";
  }
  // The new folder is the sole root from here on, so the Prefabs/Deep and Prefabs/Wide addresses
  // resolve to the files just written.
  Paths::SetAssetRoots({dir});
  std::vector<std::string> errors;
  EXPECT_EQ(SceneFile::Parse(R"({"objects": [{"prefab": "Prefabs/Deep0"}]})", "level.json", errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("prefabs are nested deeper than 8 levels: level.json -> Prefabs/Deep0.prefab.json -> "),
            std::string::npos)
      << errors[0];
  // Parse is handed the same vector again, so it is emptied first to make the check after the next
  // call speak for that call alone.
  errors.clear();
  EXPECT_NE(SceneFile::Parse(R"({"objects": [{"prefab": "Prefabs/Deep3"}]})", "level.json", errors), nullptr)
      << "eight prefabs deep is allowed";
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(SceneFile::Parse(R"({"objects": [{"prefab": "Prefabs/Wide0"}]})", "level.json", errors), nullptr);
  ASSERT_FALSE(errors.empty());
  // The last error is the one examined, and just a part of it, so the test does not fix the chain
  // of files in front of the message.
  EXPECT_NE(errors.back().find("the file expands to more than 100000 objects"), std::string::npos) << errors.back();
  fs::remove_all(dir);
}

TEST_F(ScenePrefabTest, AnInstanceIsCheckedWholeOnceItsOverridesAreMerged) {
  // A figure's animation must be one of the figure's: an instance may change either field, so
  // each instance is checked with the prefab's fields and its own together.
  const fs::path dir = fs::temp_directory_path() / ("storybet-prefab-figure-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Prefabs");
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file before Parse reads it.
  std::ofstream(dir / "Prefabs" / "Rider.prefab.json")
      << R"({"objects": [{"name": "Rider", "components": [{"type": "SkeletonAnimation", "skeletonName": "Horse", "animationName": "Run"}]}]})";
  std::vector<fs::path> roots{dir};
  // The roots from before SetUp go in behind dir, so Rider is found in the new folder while other
  // assets stay reachable.
  roots.insert(roots.end(), savedRoots.begin(), savedRoots.end());
  Paths::SetAssetRoots(roots);
  const std::string at = "level.json: /objects/0/components/0/animationName: ";
  // An empty second string marks an entry that must parse. The third case names no animation at
  // all: the prefab's Run is kept, then checked against HandGuide, and the error still points at
  // animationName in the level's entry.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"type": "SkeletonAnimation", "animationName": "Walk"})", ""},
      {R"({"type": "SkeletonAnimation", "animationName": "Rnu"})", at + "the figure \"Horse\" has no animation \"Rnu\""},
      {R"({"type": "SkeletonAnimation", "skeletonName": "HandGuide"})",
       at + "the figure \"HandGuide\" has no animation \"Run\""},
      {R"({"type": "SkeletonAnimation", "skeletonName": "HandGuide", "animationName": "Touch"})", ""},
  };
  for (const auto& [entry, expected] : cases) {
    SCOPED_TRACE(entry);
    std::vector<std::string> errors;
    auto scene = SceneFile::Parse(R"({"objects": [{"prefab": "Prefabs/Rider", "components": [)" + entry + "]}]}",
                                  "level.json", errors);
    // The scene must be null exactly when an error is expected, so a scene returned along with
    // errors fails, and so does a null without one.
    EXPECT_EQ(scene == nullptr, !expected.empty());
    EXPECT_EQ(errors, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
  }
  fs::remove_all(dir);
}

}  // namespace
