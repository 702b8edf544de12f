// Required fields: a file that leaves one out is refused when it is read, naming the field; the
// check is made on the outermost file, after its overrides have merged into its prefabs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/SceneFile.h"

namespace {

// Two required fields of different shapes, a single reference and a list, stand beside an optional
// one of the same type as target. The optional one may be absent or null without an error.
class IoTestNeedy : public engine::Component {
 public:
  engine::Ref<engine::Object> target;
  std::vector<engine::Ref<engine::Object>> marks;
  engine::Ref<engine::Object> spare;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    // The order of these calls is also the order in which problems are expected: with both
    // required fields left out, the error for target comes before the one for marks.
    f.Add("target", &IoTestNeedy::target, engine::Required);
    f.Add("marks", &IoTestNeedy::marks, engine::Required);
    f.Add("spare", &IoTestNeedy::spare);
  }
};

}  // namespace

STORYBET_REGISTER_COMPONENT(IoTestNeedy, "IoTestNeedy")

namespace {

// The fields text is pasted straight after the type value, so it must be empty or begin with a
// comma. Children B and C exist so that the names used in the cases resolve and only the required
// check can fail.
std::string Scene(const std::string& fields) {
  return R"({"objects": [{"name": "A", "components": [{"type": "IoTestNeedy")" + fields +
         R"(}], "children": [{"name": "B"}, {"name": "C"}]}]})";
}

// Also checks that the two results exclude each other: a scene comes back only with an empty error
// list, and no scene only with at least one error.
std::vector<std::string> Errors(const std::string& text) {
  std::vector<std::string> errors;
  auto scene = engine::SceneFile::Parse(text, "t.json", errors);
  if (scene) EXPECT_TRUE(errors.empty());
  else EXPECT_FALSE(errors.empty());
  return errors;
}

TEST(RequiredFieldTest, AFileWithoutARequiredValueIsRefusedNamingTheField) {
  engine::Log::SetQuiet(true);
  const std::string at = "t.json: /objects/0/components/0/";
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {R"(, "target": "B", "marks": ["B", "C"])", {}},
      {R"(, "target": "B", "marks": ["C"], "spare": null)", {}},
      {R"(, "marks": ["C"])", {at + "target: required field 'target' of IoTestNeedy is missing"}},
      {R"(, "target": null, "marks": ["C"])", {at + "target: required field 'target' of IoTestNeedy is null"}},
      {R"(, "target": "B", "marks": [])", {at + "marks: required field 'marks' of IoTestNeedy is empty"}},
      {R"(, "target": "B", "marks": ["C", null])", {at + "marks: required field 'marks' of IoTestNeedy has a null entry"}},
      {"", {at + "target: required field 'target' of IoTestNeedy is missing",
            at + "marks: required field 'marks' of IoTestNeedy is missing"}},
  };
  for (const auto& [fields, expected] : cases) EXPECT_EQ(Errors(Scene(fields)), expected) << fields;
  engine::Log::SetQuiet(false);
}

TEST(RequiredFieldTest, APrefabMayLeaveARequiredFieldToTheFileThatPlacesIt) {
  engine::Log::SetQuiet(true);
  // The asset roots are shared by the whole process, so the previous ones are kept and put back
  // for later tests.
  const auto saved = engine::Paths::AssetRoots();
  engine::Paths::SetAssetRoots({std::string(STORYBET_TEST_DATA) + "/io/assets"});
  // The prefab gives marks but no target: the instance's entry completes it, or the file is refused.
  EXPECT_EQ(Errors(R"({"objects": [{"prefab": "Prefabs/Test/Needy",
      "components": [{"type": "IoTestNeedy", "target": "Needy/Spot"}]}]})"),
            std::vector<std::string>{});
  const std::vector<std::string> refused = Errors(R"({"objects": [{"prefab": "Prefabs/Test/Needy"}]})");
  ASSERT_EQ(refused.size(), 1u);
  // Only the message is searched for, which leaves open the file name and pointer it is reported
  // under.
  EXPECT_NE(refused[0].find("required field 'target' of IoTestNeedy is missing"), std::string::npos) << refused[0];
  engine::Paths::SetAssetRoots(saved);
  engine::Log::SetQuiet(false);
}

}  // namespace
