// Settings record, level lists, singletons, list helpers and the global dictionary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "engine/io/Paths.h"
#include "game/core/GlobalVariables.h"
#include "game/core/InformationProject.h"
#include "game/core/ListExtension.h"
#include "game/core/Singleton.h"

namespace {

// Calls the core helpers with small fixed inputs and compares results and error texts with literal
// expectations. The settings tests load the shipped JSON record, or spoil one thing in a parsed
// copy, write it out with WriteTemp and load it again. ProbeManager only gives the singleton test
// a type of its own. The shuffle seed and the global dictionary are reached through static calls,
// not through an object that a test owns.
class ProbeManager : public Singleton<ProbeManager> {};

// The stream is a temporary that dies at the end of its statement, which flushes and closes the
// file, so the returned path can be opened at once. A file of the same name is overwritten.
std::string WriteTemp(const std::string& name, const std::string& text) {
  auto path = std::filesystem::temp_directory_path() / ("storybet-" + name);
  std::ofstream(path) << text;
  return path.string();
}

}  // namespace

STORYBET_REGISTER_COMPONENT(ProbeManager, "ProbeManager")

TEST(InforLevelTest, ListMembershipIsByExactPieces) {
  struct Case { const char* list; int level; bool expected; };
  // Levels 1 and 2 occur as digits inside "12", so a plain text search would wrongly find them. In
  // "3; 12" the second piece is " 12" with its blank, which is not "12". Empty pieces match
  // nothing, not even level 0.
  for (Case c : {Case{"3;12", 3, true}, Case{"3;12", 12, true}, Case{"3;12", 1, false}, Case{"3;12", 2, false},
                 Case{"3;12", 31, false}, Case{"3; 12", 12, false}, Case{"", 0, false}, Case{";;", 1, false},
                 Case{"7", 7, true}}) {
    EXPECT_EQ(InforLevel::ListHasLevel(c.list, c.level), c.expected) << '"' << c.list << "\" " << c.level;
  }
}

TEST(InformationProjectTest, ShippedRecordPutsEveryLevelInExactlyOneMusicList) {
  auto file = engine::Paths::FindAsset("settings/InformationProject.json");
  ASSERT_TRUE(file);
  std::vector<std::string> errors;
  InformationProject p = InformationProject::Load(file->string(), errors);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_FALSE(p.testMap);
  EXPECT_FALSE(p.showButtonDebug);
  EXPECT_EQ(p.coinFirstGame, 200);
  for (const InforLevel* t : {&p.inforLevelsMainStory, &p.inforLevelsLifeStory, &p.inforLevelsLoveStory, &p.inforLevelsPhysical}) {
    EXPECT_TRUE(t->levelsIgnore.empty());
    for (int level = 1; level <= t->countLevelCanPlay; ++level) {
      int lists = 0;
      // Each bool adds 0 or 1, so the sum counts the lists that name this level: 0 would be a
      // level without music, 2 a level claimed twice.
      for (const std::string* l : {&t->levelsMusicAction, &t->levelsMusicFunny, &t->levelsMusicPrepare, &t->levelsMusicRockStar,
                                   &t->levelsMusicSadLoveSong, &t->levelsMusicInGame1, &t->levelsMusicInGame2, &t->levelsMusicInGame3})
        lists += InforLevel::ListHasLevel(*l, level);
      EXPECT_EQ(lists, 1) << "level " << level;
    }
  }
  EXPECT_EQ(p.inforLevelsMainStory.countLevelCanPlay, 30);
  EXPECT_EQ(p.inforLevelsPhysical.countLevelCanPlay, 10);
}

TEST(InformationProjectTest, BrokenRecordsNameTheFileAndFieldAndFallBackToDefaults) {
  auto file = engine::Paths::FindAsset("settings/InformationProject.json");
  ASSERT_TRUE(file);
  std::ifstream in(*file);
  engine::Json good = engine::Json::parse(in);
  struct Case { const char* name; std::function<void(engine::Json&)> spoil; std::string expected; };
  // An error reads as file path, JSON pointer, then reason; a missing field is reported at its
  // parent, an unknown one at its own pointer. The too-big number is 4294967296 + 10: cut to 32
  // bits it would become 10, a valid coin count, so the range must be checked before narrowing.
  std::vector<Case> cases = {
      {"missing", [](engine::Json& j) { j.erase("coinFirstGame"); }, ": /: missing field 'coinFirstGame'"},
      {"wrong-type", [](engine::Json& j) { j["showFps"] = "yes"; }, ": /showFps: expected a boolean, found string"},
      {"nested", [](engine::Json& j) { j["inforLevelsLoveStory"].erase("levelsIgnore"); },
       ": /inforLevelsLoveStory: missing field 'levelsIgnore'"},
      {"unknown", [](engine::Json& j) { j["coins"] = 3; }, ": /coins: unknown field 'coins'"},
      // values the field cannot hold
      {"too-big", [](engine::Json& j) { j["coinFirstGame"] = 4294967306LL; },
       ": /coinFirstGame: integer 4294967306 is out of range -2147483648..2147483647"},
      {"negative-coins", [](engine::Json& j) { j["coinFirstGame"] = -5; },
       ": /coinFirstGame: expected 0..1000000 coins, found -5"},
      {"negative-count", [](engine::Json& j) { j["inforLevelsPhysical"]["countLevelCanPlay"] = -1; },
       ": /inforLevelsPhysical/countLevelCanPlay: expected a level count 0..1000, found -1"},
      {"letters", [](engine::Json& j) { j["inforLevelsMainStory"]["levelsIgnore"] = "a;b;c"; },
       ": /inforLevelsMainStory/levelsIgnore: expected level numbers 1..1000 separated by ';', found 'a;b;c'"},
      {"blank", [](engine::Json& j) { j["inforLevelsLifeStory"]["levelsMusicFunny"] = "1; 4"; },
       ": /inforLevelsLifeStory/levelsMusicFunny: expected level numbers 1..1000 separated by ';', found '1; 4'"},
      {"empty-piece", [](engine::Json& j) { j["inforLevelsLoveStory"]["levelsMusicAction"] = "2;;5"; },
       ": /inforLevelsLoveStory/levelsMusicAction: expected level numbers 1..1000 separated by ';', found '2;;5'"},
      {"scheme", [](engine::Json& j) { j["linkPrivacy"] = "file:///etc/passwd"; },
       ": /linkPrivacy: expected an http:// or https:// address without blanks, found 'file:///etc/passwd'"},
      // the feedback address is pasted after "mailto:": nothing in it may add to the link
      {"mail-attach", [](engine::Json& j) { j["emailFeedback"] = "feedback@example.org?attach=/home/user/.ssh/id_rsa"; },
       ": /emailFeedback: expected one plain mail address such as \"feedback@example.org\", found "
       "'feedback@example.org?attach=/home/user/.ssh/id_rsa'"},
      {"mail-scheme", [](engine::Json& j) { j["emailFeedback"] = "javascript:alert(1)"; },
       ": /emailFeedback: expected one plain mail address such as \"feedback@example.org\", found 'javascript:alert(1)'"},
      // a count past the levels whose scenes exist leaves a player saved there nowhere to go
      {"count-past-scenes", [](engine::Json& j) { j["inforLevelsMainStory"]["countLevelCanPlay"] = 31; },
       ": /inforLevelsMainStory/countLevelCanPlay: level 31 of MainGame has no scene "
       "(Assets/Prefabs/Levels/MainStory/Chap4/Chap4-Stage1.prefab), so at most 30 levels can be played"},
      {"count-past-scenes-skipped", [](engine::Json& j) {
         // Skipping levels 11 and 12 does not excuse the missing scene: the count itself is
         // checked, so 12 is refused and 11 is named as the most that can be played.
         j["inforLevelsLifeStory"]["countLevelCanPlay"] = 12;
         j["inforLevelsLifeStory"]["levelsIgnore"] = "11;12";
       },
       ": /inforLevelsLifeStory/countLevelCanPlay: level 12 of LifeGame has no scene "
       "(Assets/Prefabs/Levels/LifeStory/Chap2/LifeStoryChap2-Stage2.prefab), so at most 11 levels can be played"},
  };
  for (auto& c : cases) {
    engine::Json j = good;
    // The shipped amount and the default are both 200, so a half-read record would look like the
    // defaults. With 999 in the file, getting 200 shows that nothing was kept. It is set before
    // spoil runs, so cases that erase or replace this field have the last word.
    j["coinFirstGame"] = 999;
    c.spoil(j);
    std::string path = WriteTemp(std::string("info-") + c.name + ".json", j.dump());
    std::vector<std::string> errors;
    InformationProject p = InformationProject::Load(path, errors);
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_EQ(errors[0], path + c.expected) << c.name;
    EXPECT_EQ(p.coinFirstGame, 200) << "defaults, not a half-read record: " << c.name;
  }
  // The parser's every error kind: a syntax error, a number no value holds, nesting.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"{ not json", ": /: parse error at line 1, column 4: syntax error while parsing object key"},
      {R"({"coinFirstGame": 1e400})", ": /coinFirstGame: number overflow parsing '1e400'"},
      {R"({"showFps": )" + std::string(1000, '['), ": /showFps"},
      // bytes that are not text, quoted escaped
      {"{\"emailFeedback\": \"a\xc3(\"}",
       ": /emailFeedback: parse error at line 1, column 22: syntax error while parsing value - invalid string: "
       "ill-formed UTF-8 byte; last read: '\"a\\xc3('"},
  };
  for (const auto& [text, expected] : texts) {
    std::vector<std::string> errors;
    InformationProject p = InformationProject::Parse(text, "info.json", errors);
    ASSERT_EQ(errors.size(), 1u) << text.substr(0, 40);
    // rfind with position 0 can match only at the start, so this compares a prefix and leaves the
    // rest of the parser's message open. For the 1000 open brackets only the field is fixed.
    EXPECT_EQ(errors[0].rfind("info.json" + expected, 0), 0u) << errors[0];
    EXPECT_EQ(p.coinFirstGame, 200);
  }
}

TEST(InformationProjectTest, OnlyOnePlainMailAddressIsAFeedbackAddress) {
  // Characters that would start a query, a fragment, an escape or a second recipient are refused:
  // '?', '#', '%', ','. The domain needs a dot, no empty label and no label that begins with a
  // hyphen, so "localhost" and "example..org" fail while "x-y.example" passes.
  const std::pair<const char*, bool> cases[] = {
      {"feedback@storybet.example", true},
      {"first.last+tag@mail.example.org", true},
      {"a-b_c@x-y.example", true},
      {"feedback@example.org?attach=/home/user/.ssh/id_rsa", false},
      {"feedback@example.org?cc=a@example.org&bcc=b@example.org&body=hi", false},
      {"javascript:alert(1)", false},
      {"mailto:feedback@example.org", false},
      {"feedback@example.org#top", false},
      {"feed%62ack@example.org", false},
      {"feed back@example.org", false},
      {"feedback@example.org\n", false},
      {"a@b@example.org", false},
      {"a,b@example.org", false},
      {"@example.org", false},
      {"feedback@", false},
      {"feedback@localhost", false},
      {"feedback@-example.org", false},
      {"feedback@example..org", false},
      {"feedback@example.org.", false},
      {"", false},
  };
  for (const auto& [address, plain] : cases)
    EXPECT_EQ(InformationProject::CheckMail(address).empty(), plain) << address;
}

TEST(SingletonTest, FoundInTheSceneOrMadeOnceAndLookedUpAgainAfterDestroy) {
  {
    engine::World world;
    engine::Object* placed = world.CreateObject("Managers");
    ProbeManager* inScene = placed->AddComponent<ProbeManager>();
    EXPECT_EQ(ProbeManager::Instance(), inScene);
    EXPECT_EQ(world.objectCount(), 1u) << "no second object is made";
    world.Destroy(placed);
    world.Step(0.016f);
    // The placed component is gone by now, so the lookup may not hand out its old pointer but has
    // to make an object itself. The name checked below tells the made one from "Managers".
    ProbeManager* made = ProbeManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->object()->name(), "ProbeManager (Singleton)");
    EXPECT_EQ(ProbeManager::Instance(), made);
    world.UnloadScene();
    world.Step(0.016f);
    EXPECT_EQ(ProbeManager::Instance(), made) << "a made instance survives scene loads";
  }
  engine::World next;  // a new world starts with none
  ProbeManager* fresh = ProbeManager::Instance();
  ASSERT_NE(fresh, nullptr);
  // Compares the world, not the pointer: a new instance may get the address the old one had, so
  // comparing pointers would prove nothing.
  EXPECT_EQ(fresh->world(), &next);
}

TEST(ListExtensionTest, EmptyListsYieldNoneAndShuffleKeepsSmallLists) {
  std::vector<int> none;
  EXPECT_EQ(ListExtension::Front(none), 0);
  EXPECT_EQ(ListExtension::RemoveBack(none), 0);
  EXPECT_EQ(ListExtension::GetRandom(none), 0);
  ListExtension::Shuffle(none);
  EXPECT_TRUE(none.empty());
  std::vector<int> one = {5};
  ListExtension::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{5});

  std::vector<int> list = {1, 2, 3};
  ListExtension::AddFront(list, 0);
  EXPECT_EQ(ListExtension::RemoveFront(list), 0);
  EXPECT_EQ(ListExtension::Back(list), 3);

  ListExtension::SetSeed(42);
  std::vector<int> a = {1, 2, 3, 4, 5, 6, 7, 8};
  ListExtension::Shuffle(a);
  // The first shuffle has drawn numbers from the generator, so the seed must be set again to get
  // the same order.
  ListExtension::SetSeed(42);
  std::vector<int> b = {1, 2, 3, 4, 5, 6, 7, 8};
  ListExtension::Shuffle(b);
  EXPECT_EQ(a, b) << "a fixed seed repeats";
  // Equal results would also come from a shuffle that loses or doubles elements; sorting back to
  // 1..8 shows that it only reorders.
  std::sort(a.begin(), a.end());
  EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(GlobalVariablesTest, StoresReplacesAndReadsByType) {
  EXPECT_FALSE(GlobalVariables::Get<bool>("nothing-here"));
  GlobalVariables::Set("AdsBanerShow", false);
  GlobalVariables::Set("AdsBanerShow", true);
  EXPECT_EQ(GlobalVariables::Get<bool>("AdsBanerShow"), true);
  // A stored bool is not converted: true does not come back as the int 1.
  EXPECT_FALSE(GlobalVariables::Get<int>("AdsBanerShow")) << "another type reads as none";
}
