// Every character and mark a stage's story needs is a required field: deleting any one of them
// from any level file makes the file refused when it is read, naming the file and the field (the
// game then opens no stage, and the scene checker reports it), instead of a story that meets a
// missing character.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/SceneFile.h"
#include "game/core/ChapStageBase.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> LevelFiles() {
  std::vector<fs::path> files;
  for (const auto& root : engine::Paths::AssetRoots()) {
    const fs::path levels = root / "Prefabs" / "Levels";
    if (!fs::is_directory(levels)) continue;
    for (const auto& e : fs::recursive_directory_iterator(levels))
      if (e.is_regular_file() && e.path().string().ends_with(".prefab.json")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool Refuses(const std::string& text, const std::string& file, const std::string& expected) {
  std::vector<std::string> errors;
  auto scene = engine::SceneFile::Parse(text, file, errors);
  if (scene) return false;
  for (const auto& e : errors)
    if (e == expected) return true;
  ADD_FAILURE() << file << ": expected \"" << expected << "\", got \"" << (errors.empty() ? "" : errors[0]) << "\"";
  return false;
}

TEST(RequiredStageFieldsTest, EveryLevelFileWithoutAnyOneFieldItsStoryNeedsIsRefusedNamingIt) {
  engine::Log::SetQuiet(true);
  const std::vector<fs::path> files = LevelFiles();
  ASSERT_GE(files.size(), 60u);
  int deleted = 0;
  for (const fs::path& file : files) {
    nlohmann::json level;
    std::ifstream(file) >> level;
    nlohmann::json& components = level["objects"][0]["components"];
    bool stage = false;
    for (size_t i = 0; i < components.size(); ++i) {
      const engine::TypeInfo* type = engine::Registry::Instance().Find(components[i]["type"].get<std::string>());
      ASSERT_NE(type, nullptr) << file;
      std::unique_ptr<engine::Component> probe = type->create();
      if (!dynamic_cast<ChapStageBase*>(probe.get())) continue;
      stage = true;
      for (const auto& field : type->fields()) {
        if (!field.required) continue;
        const std::string at = file.string() + ": /objects/0/components/" + std::to_string(i) + "/" + field.name +
                               ": required field '" + field.name + "' of " + type->name;
        nlohmann::json without = level;
        without["objects"][0]["components"][i].erase(field.name);
        EXPECT_TRUE(Refuses(without.dump(), file.string(), at + " is missing")) << field.name;
        ++deleted;
      }
    }
    EXPECT_TRUE(stage) << file << " holds no stage on its root";
  }
  // Each stage's cast and marks, across all sixty levels.
  EXPECT_GT(deleted, 500);
  engine::Log::SetQuiet(false);
}

TEST(RequiredStageFieldsTest, AFieldTheStoryCanDoWithoutStaysOptional) {
  for (const auto& [type, field] : {std::pair{"Chap1Stage1", "targetTreeMoveStep1"}, {"LoveStoryChap1Stage2", "sitBoneCar"},
                                    {"LoveStoryChap1Stage2", "pointCarMoveOut"}, {"LoveStoryChap1Stage1", "sitBoneCar"}}) {
    const engine::TypeInfo* info = engine::Registry::Instance().Find(type);
    ASSERT_NE(info, nullptr) << type;
    const engine::FieldDesc* f = info->FindField(field);
    ASSERT_NE(f, nullptr) << type << "." << field;
    EXPECT_EQ(f->required, std::string(type) == "LoveStoryChap1Stage1") << type << "." << field;
  }
}

}  // namespace
