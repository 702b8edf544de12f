/*
 * Turns the settings JSON into a checked InformationProject and keeps the one copy this run uses.
 * Load hands the file's text to Parse, which works in stages: syntax, presence of fields, their
 * values, then the scenes behind each level count. An error at one stage ends the reading with the
 * whole default record, so good and bad values are never mixed. Shared does this once, on first
 * use, and SetShared puts another record in its place; both work on one slot under one mutex.
 */
#include "game/core/InformationProject.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/io/AssetLoader.h"
#include "engine/io/JsonText.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "game/core/LevelManager.h"

namespace {

// The lists are matched by position and share one type, so two swapped arguments still compile.
// levelsIgnore has no parameter and stays empty: the tables built here skip no level.
InforLevel Table(int count, const char* action, const char* funny, const char* prepare, const char* rockStar,
                 const char* sadLoveSong, const char* inGame1, const char* inGame2, const char* inGame3) {
  InforLevel t;
  t.countLevelCanPlay = count;
  t.levelsMusicAction = action;
  t.levelsMusicFunny = funny;
  t.levelsMusicPrepare = prepare;
  t.levelsMusicRockStar = rockStar;
  t.levelsMusicSadLoveSong = sadLoveSong;
  t.levelsMusicInGame1 = inGame1;
  t.levelsMusicInGame2 = inGame2;
  t.levelsMusicInGame3 = inGame3;
  return t;
}

// Every field must be present: a missing one is as broken as a wrong one.
void RequireAll(const engine::Json& obj, const std::vector<engine::FieldDesc>& fields, engine::ReadContext& ctx) {
  for (auto& f : fields)
    if (!obj.contains(f.name)) ctx.Error("missing field '" + f.name + "'");
}

// Every level a count lets the player reach has a scene: those the table skips need none, but the
// last, where a skip past it lands, always does.
void RequireScenes(const InforLevel& table, ModeGame mode, engine::ReadContext& ctx) {
  const int count = table.countLevelCanPlay;
  // Stops at the first gap, because that gap fixes the highest usable count: with a count of 12
  // and no scene for level 11, the one error says that at most 10 levels can be played.
  for (int level = 1; level <= count; ++level) {
    if (level < count && InforLevel::ListHasLevel(table.levelsIgnore, level)) continue;
    if (InformationProject::LevelSceneExists(mode, level)) continue;
    engine::ReadContext::Scope s(ctx, "countLevelCanPlay");
    ctx.Error("level " + std::to_string(level) + " of " + ModeGameName(mode) + " has no scene (" +
              LevelManager::LevelAddress(mode, level, level) + "), so at most " + std::to_string(level - 1) +
              " levels can be played");
    return;
  }
}

// Function-local statics are built on first call, so the slot and its mutex are ready even for a
// caller that runs during static initialisation. The slot may only be touched with SharedMutex
// held.
std::unique_ptr<InformationProject>& SharedSlot() {
  static std::unique_ptr<InformationProject> slot;
  return slot;
}
std::mutex& SharedMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

InformationProject InformationProject::Defaults() {
  InformationProject p;
  p.emailFeedback = "feedback@storybet.example";
  p.linkPrivacy = "https://storybet.example/privacy";
  p.linkStoreWeb = "https://storybet.example/app/com.storybet.game";
  // In each of the four tables every level from 1 to the count stands in exactly one music list
  // (main story level 9 only in inGame2, for example), so the order in which
  // LevelManager::MusicOfLevel searches the lists makes no difference here.
  p.inforLevelsMainStory = Table(30, "2;4;7;14;16;19;21;28", "3;6;22;24", "5;11;13;18;25;27", "12;15;17;26;30",
                                 "8;10", "1", "9;23", "20;29");
  p.inforLevelsLifeStory = Table(10, "6;8", "1;4;7", "2;5", "", "", "3", "9", "10");
  p.inforLevelsLoveStory = Table(10, "2;5", "1;9;10", "8", "", "3;4;6", "7", "", "");
  p.inforLevelsPhysical = Table(10, "3", "5;10", "7", "", "", "1;6", "2;8", "4;9");
  return p;
}

InformationProject InformationProject::Load(const std::string& path, std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path + ": /: cannot open the file");
    return Defaults();
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, errors);
}

std::string InformationProject::CheckLink(const std::string& link) {
  const bool scheme = link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0;
  bool plain = link.size() > 8;
  // The cast matters where char is signed: bytes above 0x7f, as in UTF-8 text, would be negative
  // there and be refused as control characters.
  for (char c : link) plain = plain && static_cast<unsigned char>(c) > ' ' && c != 0x7f;
  if (scheme && plain) return {};
  return "expected an http:// or https:// address without blanks, found '" + link + "'";
}

bool InformationProject::LevelSceneExists(ModeGame mode, int level) {
  // Passing the level as its own count keeps LevelAddress from clamping it to a lower one, so the
  // address is that of exactly this level. An address with no relative path counts as no scene.
  const auto relative = engine::AssetLoader::AddressToRelative(LevelManager::LevelAddress(mode, level, level));
  return relative && engine::Paths::FindAsset(*relative).has_value();
}

std::string InformationProject::CheckMail(const std::string& address) {
  const auto alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  const size_t at = address.find('@');
  // find gives the first "@"; a second one falls into the domain and fails the label test below.
  // Without any "@", plain is false and neither loop runs.
  bool plain = at != std::string::npos && at > 0 && at <= 64 && address.size() <= 254;
  for (size_t i = 0; plain && i < at; ++i) {
    const char c = address[i];
    plain = alnum(c) || c == '.' || c == '_' || c == '+' || c == '-';
  }
  // The domain: labels of letters, digits and inner "-", at least two of them.
  size_t labels = 0;
  for (size_t start = at + 1; plain; ++labels) {
    const size_t dot = std::min(address.find('.', start), address.size());
    const std::string_view label(address.data() + start, dot - start);
    plain = !label.empty() && label.size() <= 63 && label.front() != '-' && label.back() != '-' &&
            std::all_of(label.begin(), label.end(), [&](char c) { return alnum(c) || c == '-'; });
    if (dot == address.size()) {
      ++labels;
      break;
    }
    start = dot + 1;
  }
  if (plain && labels >= 2) return {};
  return "expected one plain mail address such as \"feedback@example.org\", found '" + address + "'";
}

std::string InformationProject::CheckCoins(const int& coins) {
  if (coins >= 0 && coins <= kMaxFirstCoins) return {};
  return "expected 0.." + std::to_string(kMaxFirstCoins) + " coins, found " + std::to_string(coins);
}

InformationProject InformationProject::Parse(std::string_view text, const std::string& file,
                                             std::vector<std::string>& errors) {
  engine::ReadContext ctx(file, &errors);
  engine::JsonText::Problem problem;
  std::optional<engine::Json> parsed = engine::JsonText::Parse(text, problem);
  if (!parsed) {
    errors.push_back(file + ": " + problem.pointer + ": " + problem.reason);
    return Defaults();
  }
  const engine::Json& json = *parsed;
  using RecordTraits = engine::FieldTraits<InformationProject>;
  using TableTraits = engine::FieldTraits<InforLevel>;
  InformationProject p = Defaults();
  if (!json.is_object()) {
    ctx.Error(std::string("expected an object, found ") + json.type_name());
    return Defaults();
  }
  RequireAll(json, RecordTraits::Fields(), ctx);
  for (const char* table : {"inforLevelsMainStory", "inforLevelsLifeStory", "inforLevelsLoveStory", "inforLevelsPhysical"}) {
    // A table that is absent was already reported by the call above, and one that is not an object
    // has no fields to look for.
    if (json.contains(table) && json[table].is_object()) {
      engine::ReadContext::Scope s(ctx, table);
      RequireAll(json[table], TableTraits::Fields(), ctx);
    }
  }
  RecordTraits::Read(json, p, ctx);
  // Missing fields and refused values are gathered before stopping, so one run lists them
  // together. The scene check waits for a record without errors, since it loops up to counts that
  // CheckCount must first have limited to 0..1000.
  if (!ctx.ok()) return Defaults();
  const std::pair<const char*, ModeGame> modes[] = {{"inforLevelsMainStory", ModeGame::MainGame},
                                                    {"inforLevelsLifeStory", ModeGame::LifeGame},
                                                    {"inforLevelsLoveStory", ModeGame::LoveGame},
                                                    {"inforLevelsPhysical", ModeGame::PhysicsGame}};
  for (const auto& [table, mode] : modes) {
    engine::ReadContext::Scope s(ctx, table);
    // LevelTable has a case for each of these four modes, so the pointer is not null.
    RequireScenes(*LevelManager::LevelTable(p, mode), mode, ctx);
  }
  if (!ctx.ok()) return Defaults();
  return p;
}

const InformationProject& InformationProject::Shared() {
  // The lock is held through the whole load, so threads that arrive together read the file once. A
  // failed load fills the slot with the defaults too and is not tried again.
  std::lock_guard lock(SharedMutex());
  auto& slot = SharedSlot();
  if (!slot) {
    std::vector<std::string> errors;
    auto file = engine::Paths::FindAsset("settings/InformationProject.json");
    InformationProject p = file ? Load(file->string(), errors) : Defaults();
    if (!file) errors.push_back("settings/InformationProject.json: /: not found in the assets");
    if (!errors.empty()) {
      for (auto& e : errors) engine::Log::Error(e);
      engine::Log::Error("The settings record could not be read; the game starts with its default settings.");
    }
    slot = std::make_unique<InformationProject>(p);
  }
  return *slot;
}

void InformationProject::SetShared(const InformationProject& record) {
  std::lock_guard lock(SharedMutex());
  // The previous record is destroyed here. References taken from Shared() earlier end with it, as
  // does the pointer LevelManager::OnCreate stores, so the replacement belongs before those are
  // taken.
  SharedSlot() = std::make_unique<InformationProject>(record);
}
