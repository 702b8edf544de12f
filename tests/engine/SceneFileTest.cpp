// Scene files: exact errors for bad data, building with references and deferred hooks, round trips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IoTestProbe.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/SceneFile.h"

using namespace engine;
using iotest::IoTestProbe;

namespace {

const std::string kGoodScene = std::string(STORYBET_TEST_DATA) + "/io/good_scene.json";

// The world is declared after the hook list and is therefore destroyed before it. TearDown clears
// the shared pointer earlier still, so hookLog no longer refers to the list once the members go
// away.
class SceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The probes report through this global pointer, so every test starts with its own empty list.
    iotest::hookLog = &hooks;
    Log::SetQuiet(true);
  }
  void TearDown() override {
    iotest::hookLog = nullptr;
    Log::SetQuiet(false);
  }
  std::vector<std::string> hooks;
  World world;
};

// A probe with the given extra keys on root A, above A/X/Dup and A/Y/Dup: references have
// something to find and something to trip over.
std::string ProbeScene(const std::string& probeKeys) {
  // The extra keys follow the type value directly and must start with a comma. Two objects share
  // the name Dup under different parents, so the bare name is ambiguous while A/X/Dup and A/Y/Dup
  // are not.
  return R"({"objects": [{"name": "A", "components": [{"type": "IoTestProbe")" + probeKeys +
         R"(}], "children": [{"name": "X", "children": [{"name": "Dup"}]}, {"name": "Y", "children": [{"name": "Dup"}]}]}]})";
}

TEST_F(SceneFileTest, BrokenFilesBuildNothingAndNameFilePointerAndProblem) {
  // Pointer to the first component of the first root, which is where ProbeScene puts its probe.
  const std::string c = "t.json: /objects/0/components/0";
  // Several numbers sit just past a particular limit. 1e400 overflows a double and fails in the
  // parser, while 1e39 fits a double but not a float, and 1e30 fits a float but not the position
  // limit. -4294967306 is -10 minus 2 to the 32nd, so cutting it to 32 bits would quietly give
  // -10; likewise 18446744073709551615 would become -1. Both must be refused by range.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      // malformed JSON: the value being read and the parser's position
      {"{\"objects\": [\n  {\"name\": \"A\",}\n]}",
       {"t.json: /objects/0: parse error at line 2, column 16: syntax error while parsing object key - unexpected '}'; "
        "expected string literal"}},
      {"", {"t.json: /: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
            "expected '[', '{', or a literal"}},
      // numbers no value can hold, from the parser itself
      {R"({"objects": [{"name": "a", "transform": {"rotation": 1e400}}]})",
       {"t.json: /objects/0/transform/rotation: number overflow parsing '1e400'"}},
      {R"({"objects": [{"name": "a", "transform": {"position": [0, -1e400]}}]})",
       {"t.json: /objects/0/transform/position/1: number overflow parsing '-1e400'"}},
      {R"({"objects": [{"name": "a", "transform": {"scale": [)" + std::string(400, '9') + "]}}]}",
       {"t.json: /objects/0/transform/scale/0: number overflow parsing '" + std::string(400, '9') + "'"}},
      // numbers the field cannot hold
      {R"({"objects": [{"name": "a", "transform": {"position": [1e39, 0]}}]})",
       {"t.json: /objects/0/transform/position/0: number 1e+39 is out of the range of a float"}},
      {R"({"objects": [{"name": "a", "transform": {"position": [0, 1e30]}}]})",
       {"t.json: /objects/0/transform/position: position [0,1e+30] is beyond 1000000 units from the origin"}},
      {R"({"objects": [{"name": "a", "transform": {"rotation": -3.5e38}}]})",
       {"t.json: /objects/0/transform/rotation: number -3.5e+38 is out of the range of a float"}},
      {ProbeScene(R"(, "speed": 1e300)"), {c + "/speed: number 1e+300 is out of the range of a float"}},
      {ProbeScene(R"(, "value": 123456789012)"), {c + "/value: integer 123456789012 is out of range -2147483648..2147483647"}},
      {ProbeScene(R"(, "steps": [1, -4294967306])"),
       {c + "/steps/1: integer -4294967306 is out of range -2147483648..2147483647"}},
      {ProbeScene(R"(, "value": 18446744073709551615)"),
       {c + "/value: integer 18446744073709551615 is out of range -2147483648..2147483647"}},
      // enumeration values and names that must resolve
      {R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody2D", "bodyType": 1000000}]}]})",
       {c + "/bodyType: enumeration value 1000000 does not exist"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody2D", "constraints": 8}]}]})",
       {c + "/constraints: enumeration value 8 does not exist"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Image", "imageType": 99}]}]})",
       {c + "/imageType: enumeration value 99 does not exist"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "emoji/Smiel"}]}]})",
       {c + "/sprite: sprite 'emoji/Smiel' not found"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "sortingLayerName": "Foregruond"}]}]})",
       {c + "/sortingLayerName: unknown sorting layer 'Foregruond'"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "SkeletonAnimation", "skeletonName": "Bike"}]}]})",
       {c + "/skeletonName: no figure kind \"Bike\" (assets/skeletons/Bike.json)"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "SkeletonAnimation", "skeletonName": "Horse", "animationName": "Idel"}]}]})",
       {c + "/animationName: the figure \"Horse\" has no animation \"Idel\""}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Animator", "updateMode": "UnscaledTme"}]}]})",
       {c + "/updateMode: expected an update mode \"Normal\" or \"UnscaledTime\", found \"UnscaledTme\""}},
      // structure
      {"[]", {"t.json: /: expected an object with an \"objects\" array, found array"}},
      {R"({"objects": [], "version": 2})", {"t.json: /version: unknown key 'version'"}},
      {R"({"objects": {}})", {"t.json: /objects: expected an array of objects, found object"}},
      {R"({"objects": [{"tag": "MainCamera"}]})", {"t.json: /objects/0: missing required key 'name'"}},
      {R"({"objects": [{"name": "A", "tag": "Playr"}]})", {"t.json: /objects/0/tag: unknown tag 'Playr'"}},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "colour": "red"}]}]})",
       {"t.json: /objects/0/children/0/colour: unknown key 'colour'"}},
      {R"({"objects": [{"name": "A", "layer": "Sky"}]})", {"t.json: /objects/0/layer: unknown layer 'Sky'"}},
      {R"({"objects": [{"name": "A", "layer": 40}]})", {"t.json: /objects/0/layer: layer index 40 is out of range 0..31"}},
      {R"({"objects": [{"name": "A", "active": 1}]})", {"t.json: /objects/0/active: expected a boolean, found number"}},
      {R"({"objects": [{"name": "A", "transform": {"position": "up"}}]})",
       {"t.json: /objects/0/transform/position: expected [x, y] or [x, y, z], found string"}},
      {R"({"objects": [{"name": "A", "transform": {"scale": [1, "2"]}}]})",
       {"t.json: /objects/0/transform/scale/1: expected a number, found string"}},
      {R"({"objects": [{"name": "A", "transform": {"skew": 1}}]})", {"t.json: /objects/0/transform/skew: unknown key 'skew'"}},
      // components
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       {c + "/type: unknown component type 'Nope'"}},
      {R"({"objects": [{"name": "A", "components": [{"label": "x"}]}]})", {c + ": missing required key 'type'"}},
      {ProbeScene(R"(, "colour": 1)"), {c + "/colour: unknown field 'colour' of IoTestProbe"}},
      {ProbeScene(R"(, "value": "ten")"), {c + "/value: expected an integer, found string"}},
      {ProbeScene(R"(, "value": 1.5)"), {c + "/value: expected an integer, found number"}},
      {ProbeScene(R"(, "steps": [1, "x"])"), {c + "/steps/1: expected an integer, found string"}},
      {ProbeScene(R"(, "offset": [1])"), {c + "/offset: expected [x, y], found an array of 1"}},
      {ProbeScene(R"(, "enabled": "no")"), {c + "/enabled: expected a boolean, found string"}},
      // references
      {ProbeScene(R"(, "link": "Ghost")"), {c + "/link: no object named 'Ghost' in the file"}},
      {ProbeScene(R"(, "link": 3)"), {c + "/link: expected an object name, found number"}},
      {ProbeScene(R"(, "link": "Dup")"),
       {c + "/link: object name 'Dup' is ambiguous ('A/X/Dup', 'A/Y/Dup'); name it by its path"}},
      {ProbeScene(R"(, "link": "A/Z/Dup")"), {c + "/link: no object at path 'A/Z/Dup' in the file ('A/Z' is missing)"}},
      {ProbeScene(R"(, "peer": "X/Dup")"), {c + "/peer: no object at path 'X/Dup' in the file ('X' is missing)"}},
      // every problem of a file, in order
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}, {"type": "IoTestProbe", "value": true}]},
                       {"name": "B", "layer": "Sky"}]})",
       {"t.json: /objects/0/components/0/type: unknown component type 'Nope'",
        "t.json: /objects/0/components/1/value: expected an integer, found boolean",
        "t.json: /objects/1/layer: unknown layer 'Sky'"}},
  };
  // Whole lists are compared, so an extra, missing or reordered error fails too. The trace prints
  // the input text, since all cases share the same two checks.
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    std::vector<std::string> errors;
    EXPECT_EQ(SceneFile::Parse(text, "t.json", errors), nullptr);
    EXPECT_EQ(errors, expected);
  }

  // Bytes that are not text are quoted escaped, so every error line is text any writer takes.
  {
    std::vector<std::string> errors;
    // 0xC3 opens a two-byte UTF-8 sequence, but the bracket after it is no continuation byte.
    // Counting from 1, that bracket is byte 26, the column expected below. The file name carries a
    // bad byte as well, because it is copied into the message.
    EXPECT_EQ(SceneFile::Parse("{\"objects\": [{\"name\": \"T\xc3(x\"}]}", "t\xff.json", errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The parser's own wording after it is left free.
    EXPECT_EQ(errors[0].rfind("t\\xff.json: /objects/0/name: parse error at line 1, column 26: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("ill-formed UTF-8 byte; last read: '\"T\\xc3('"), std::string::npos) << errors[0];
    // By default dump throws on a string that is not valid UTF-8, so this proves that both the
    // name and the quoted input were escaped.
    EXPECT_NO_THROW((void)nlohmann::json(errors[0]).dump());
  }

  // Nesting is bounded, so no file can exhaust the stack: objects, and any value.
  {
    // The brackets are balanced, so the text is valid JSON and depth is the only thing wrong with
    // it.
    std::string field = ProbeScene(R"(, "label": )" + std::string(100000, '[') + std::string(100000, ']'));
    std::vector<std::string> errors;
    EXPECT_EQ(SceneFile::Parse(field, "t.json", errors), nullptr);
    std::string at = c + "/label";
    // The root object, the objects array, object A, the components array and the component take
    // levels 1 to 5, and the label array is level 6. Adding 507 steps reaches level 513, the first
    // one over the limit.
    for (int i = 0; i < 512 - 5; ++i) at += "/0";  // the label opens the sixth level
    EXPECT_EQ(errors, (std::vector<std::string>{at + ": values are nested deeper than 512 levels"}));
  }
  // One object more than allowed. Each object adds two levels of JSON, itself and its children
  // array, so 201 of them plus the outer two make 404, and the limit of 512 on values does not
  // hide the one on objects.
  std::string deep = R"({"objects": [)", pointer = "/objects/0";
  for (int i = 0; i < 201; ++i) deep += R"({"name": "n", "children": [)";
  for (int i = 0; i < 201; ++i) deep += "]}";
  deep += "]}";
  // The pointer already names the object at level 1, so 199 steps lead to the one at level 200.
  // The error is placed on its children key, not on the object beneath.
  for (int i = 1; i < 200; ++i) pointer += "/children/0";
  std::vector<std::string> errors;
  EXPECT_EQ(SceneFile::Parse(deep, "t.json", errors), nullptr);
  EXPECT_EQ(errors, (std::vector<std::string>{"t.json: " + pointer + "/children: objects are nested deeper than 200 levels"}));
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(SceneFileTest, GoodPathsAndUniqueNamesResolve) {
  // Covers a root and a child by unique name, a child by path, and both objects that can be
  // reached only by path.
  for (const char* link : {"A", "X", "A/X", "A/X/Dup", "A/Y/Dup"}) {
    SCOPED_TRACE(link);
    std::vector<std::string> errors;
    auto scene = SceneFile::Parse(ProbeScene(std::string(R"(, "link": ")") + link + "\""), "t.json", errors);
    ASSERT_NE(scene, nullptr) << (errors.empty() ? "" : errors[0]);
    // A fresh world for each link, so objects built for an earlier one cannot be what the
    // reference finds.
    World w;
    auto result = SceneFile::Build(*scene, w);
    ASSERT_TRUE(result.ok());
    auto* probe = result.roots.at(0)->GetComponent<IoTestProbe>();
    ASSERT_TRUE(probe->link);
    std::string expected = link;
    // For A/X/Dup this takes the text after the last slash, Dup. Without a slash rfind gives npos,
    // and adding 1 wraps to 0, so the whole name is kept.
    EXPECT_EQ(probe->link->name(), expected.substr(expected.rfind('/') + 1));
    // Both candidates are called Dup, so the name check alone would pass on the wrong one; the
    // parent tells them apart.
    if (expected == "A/Y/Dup") {
      EXPECT_EQ(probe->link->parent()->name(), "Y");
    }
  }
}

TEST_F(SceneFileTest, AGoodFileBuildsInFileOrderWithReferencesResolvedBeforeAnyHook) {
  Object* holder = world.CreateObject("Holder");
  // The offset makes local and world positions differ, so a mix-up of the two shows in the checks
  // below.
  holder->transform().SetLocalPosition({10, 0, 0});
  SceneLoadResult result = LoadSceneFile(kGoodScene, world, holder);
  // The streamed text is evaluated only when the assertion fails, so at(0) is not reached with an
  // empty list.
  ASSERT_TRUE(result.ok()) << result.errors.at(0);
  ASSERT_EQ(result.roots.size(), 2u);
  Object* root = result.roots[0].get();
  EXPECT_EQ(root->parent(), holder);
  EXPECT_EQ(result.roots[1]->name(), "Second");
  EXPECT_EQ(holder->childCount(), 2);

  // Creation hooks run after the whole tree exists and every reference is set, in file order;
  // the inactive object's probe waits, the disabled probe is created but not enabled.
  EXPECT_EQ(hooks, (std::vector<std::string>{"root.create", "root.enable", "button.create", "button.enable", "last.create"}));
  auto* rootProbe = root->GetComponent<IoTestProbe>();
  auto* button = root->Find("Panel/Button");
  ASSERT_NE(button, nullptr);
  auto* buttonProbe = button->GetComponent<IoTestProbe>();
  // The probe's own record from its creation hook is compared, because looking at the finished
  // tree could not show whether the references were set before the hook or after it.
  EXPECT_EQ(rootProbe->seenAtCreate, "link=Button last=yes");
  EXPECT_EQ(buttonProbe->seenAtCreate, "link=Root last=yes");
  // Pointers are compared, not names: link must be the very object found by path, and peer the
  // component on it.
  EXPECT_EQ(rootProbe->link.get(), button);
  EXPECT_EQ(rootProbe->peer.get(), buttonProbe);

  // Fields, object settings and local placement.
  EXPECT_EQ(rootProbe->value, 4);
  // 0.5, 1.5 and -2 have exact binary forms, so plain equality is sound for these floats.
  EXPECT_EQ(rootProbe->speed, 0.5f);
  EXPECT_EQ(rootProbe->offset, Vec2(1.5f, -2));
  EXPECT_EQ(rootProbe->steps, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(root->tag(), "Player");
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(button->layer(), 3);
  EXPECT_EQ(root->transform().localPosition(), Vec3(1, 2, 0));
  // The holder's x of 10 plus the local x of 1 gives 11; y and z are unchanged because the holder
  // has 0 there.
  EXPECT_EQ(root->transform().position(), Vec3(11, 2, 0));
  EXPECT_EQ(root->transform().localRotation(), 90.0f);
  EXPECT_EQ(root->transform().localScale(), Vec3(2, 3, 1)) << "a 2D scale keeps z = 1";
  Object* last = root->Find("Last");
  EXPECT_EQ(last->transform().localPosition(), Vec3(0, 0, 5));
  EXPECT_FALSE(last->GetComponent<IoTestProbe>()->enabled());
  EXPECT_FALSE(root->Find("Hidden")->activeSelf());

  // Start hooks wait for the first step, which is why none appears in the list checked earlier.
  // With button.start as the final entry, no later start was logged for the disabled or the hidden
  // probe.
  world.Step(0.01f);
  EXPECT_EQ(hooks.back(), "button.start");
}

TEST_F(SceneFileTest, AReferenceToTheWrongComponentTypeRollsBackTheWholeTree) {
  const char* text = R"({"objects": [
      {"name": "A", "components": [{"type": "IoTestProbe", "label": "a", "peer": "B"}]},
      {"name": "B", "components": [{"type": "IoTestOther"}]}]})";
  // B exists, so parsing succeeds, but it carries another component type than peer refers to. That
  // shows only when Build looks for the component on the built object.
  std::vector<std::string> errors;
  auto scene = SceneFile::Parse(text, "t.json", errors);
  ASSERT_NE(scene, nullptr) << "names are checked at parse time; component types need the built objects";
  Object* holder = world.CreateObject("Holder");
  SceneLoadResult result = SceneFile::Build(*scene, world, holder);
  EXPECT_EQ(result.errors,
            (std::vector<std::string>{"t.json: /objects/0/components/0/peer: object 'B' has no component of the referenced type"}));
  EXPECT_TRUE(result.roots.empty());
  EXPECT_EQ(world.FindObjectByName("A"), nullptr);
  // A step gives any hook still queued for the removed objects its chance to run; checking the
  // list before it would miss a late one.
  world.Step(0.01f);
  EXPECT_TRUE(hooks.empty()) << "no hook of a rolled-back tree runs";
  EXPECT_EQ(holder->childCount(), 0);
  // Only the holder the caller made is left, so the rollback takes away what Build created and
  // nothing else.
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(SceneFileTest, WrittenScenesReadBackToTheSameScene) {
  SceneLoadResult first = LoadSceneFile(kGoodScene, world);
  ASSERT_TRUE(first.ok());
  std::vector<const Object*> roots;
  for (auto& r : first.roots) roots.push_back(r.get());
  // The written form is later compared with a second written form and not with the original file,
  // whose text may spell the same scene differently.
  Json written = SceneFile::Write(roots);
  // On a Json that is not const, indexing a missing key inserts null instead of throwing, so a key
  // that Write left out fails the comparison here.
  EXPECT_EQ(written["objects"][0]["children"][1]["active"], false);
  EXPECT_EQ(written["objects"][0]["children"][2]["components"][0]["enabled"], false);
  // The root's layer is held as index 5 and must be written by its name.
  EXPECT_EQ(written["objects"][0]["layer"], "UI");

  std::vector<std::string> errors;
  auto scene = SceneFile::Parse(written.dump(), "written.json", errors);
  ASSERT_NE(scene, nullptr) << errors.at(0);
  // The second copy gets a world of its own, so its references cannot resolve to objects of the
  // first, which are still alive.
  World other;
  SceneLoadResult second = SceneFile::Build(*scene, other);
  ASSERT_TRUE(second.ok());
  std::vector<const Object*> again;
  for (auto& r : second.roots) again.push_back(r.get());
  // Comparing the Json values covers every field Write puts out, without listing them here. A
  // value that Write itself omits would go unnoticed, hence the separate checks above.
  EXPECT_EQ(SceneFile::Write(again), written);
}

TEST_F(SceneFileTest, CheckFileRunsNoHookAndReportsUnreadableFiles) {
  // An empty list means the file is good. The call takes no world, so the fixture's world plays no
  // part.
  EXPECT_TRUE(SceneFile::CheckFile(kGoodScene).empty());
  EXPECT_TRUE(hooks.empty()) << "checking builds under an inactive holder";
  const std::string missing = std::string(STORYBET_TEST_DATA) + "/io/no-such-scene.json";
  // A file that cannot be opened is reported in the same form as bad data: path, pointer, problem.
  // The pointer is the root, as there is no value to name.
  EXPECT_EQ(SceneFile::CheckFile(missing), (std::vector<std::string>{missing + ": /: cannot open the file"}));
}

}  // namespace
