// The generated figure data: every kind loads, knows every animation name its scripts ask for
// (spelt exactly), and the animations whose handlers wait for an event carry one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "engine/io/Paths.h"

using namespace engine;

namespace {

// One row of the table: the name passed to SkeletonData::Load and the animations that must be
// found in that kind's data.
struct KindNames {
  const char* kind;
  // Matched character for character. Odd spellings such as "Drink_SoffDrink" for HumanKing, beside
  // "Drink_SoftDrink" for HumanNormal, are deliberate keys: correcting one here means changing the
  // data and whatever asks for it as well.
  std::vector<std::string> names;
};

// Shared by the kinds with the same list. It has to stay above the table, which copies it during
// static initialization; within one source file that runs in order of definition.
const std::vector<std::string> kSwordsmanNames = {"Climb", "Hand_Up", "Kneel", "Kneel_Start", "Idle", "Run", "Walk", "Slash",
                                                  "Dead", "Fall", "Jump_Up", "Jump_Down", "Jump_End", "Jump_Start", "Win"};
const std::vector<std::string> kSpearNames = {"Idle", "Run", "Walk", "Attack", "Dead", "Fall", "Kneel", "Kneel_Start", "Win"};

// The names each kind's script class uses, and the ones the stages play on it.
const std::vector<KindNames> kTable = {
    {"ElfKing", {"Dead", "Fall", "Idle", "Ride Horse", "Ride Horse_To_Command", "Run", "Scare", "Walk", "Win"}},
    {"ElfNormal", {"Dead", "Fall", "Idle", "Run", "Scare", "Walk", "Win", "Kick"}},
    {"ElfWoman", {"Dead", "Fall", "Idle", "Run", "Scare", "Walk", "Win"}},
    {"Emissary", {"Dead", "Fall", "Idle", "Run", "Walk", "Win", "Command"}},
    {"Golem", {"Dead", "Fall", "Idle", "Run", "Scare", "Walk", "Win", "Attack"}},
    {"Gollum", {"Command", "Idle", "Run", "Walk", "Dead", "Fall", "Kick", "Scare", "Win", "Look After", "Hand_Up", "Bend_Down", "Attack"}},
    {"HumanGiant", {"Idle", "Run", "Walk", "Attack", "Dead", "Fall", "HandUp_Run", "Win", "Jump_Up", "Jump_Down", "Jump_End", "Jump_Start"}},
    {"HumanKing", {"Dead", "Fall", "Idle", "Ride Horse", "Ride HorseandCommand", "Run", "Run_Scare", "Scare", "Walk", "Walk_Hurt", "Win",
                   "Drink_Beer", "Drink_SoffDrink", "Eat_Meat", "Bend_Down", "Hand_Up", "Attack", "Kick", "Look After"}},
    {"HumanKingSparta", {"Kick", "Command", "Kneel", "Kneel_Start", "Dead", "Fall", "Idle", "Walk", "Run", "Win"}},
    {"HumanNormal", {"Command", "Idle", "Idle_Hold_Mirror", "Idle_SitDown", "Run", "Run_Scare", "Run_With_Gun", "Walk", "Walk_Hurt",
                     "Walk_Back", "Walk_Push", "Slash", "Dead", "Fall", "Jump_Up", "Jump_Down", "Jump_End", "Jump_Start",
                     "BalanceWalk", "Bend_Down", "Hand_Up", "Kick", "Fire", "Scare", "Win", "Drink_Beer", "Drink_SoftDrink",
                     "Eat_Meat", "Pick_Up", "Press_Button", "Ride_Bike", "Ride_Car", "Smoke", "Typing", "Fire_Laser",
                     "Fire_Laser_End", "Fire_Laser_Start", "Ride Horse", "Sit_Down", "Kiss", "Run_Carry"}},
    {"HumanNormalSparta", {"Command", "Idle", "Run", "Run_Carry", "Walk", "Walk_Back", "Walk_Hurt", "Slash", "Dead", "Fall", "Jump_Up",
                           "Jump_Down", "Jump_End", "Jump_Start", "BalanceWalk", "Bend_Down", "Hand_Up", "Kick", "Scare", "Win"}},
    {"HumanPrincess", {"BalanceWalk", "Dead", "Fall", "Idle", "Kick", "Ride Horse", "Run", "Scare", "Walk", "Win", "Sit_Down", "Kiss",
                       "Ride_Bike", "Ride_Car", "Pick_Up", "Walk_Back", "Jump_Start", "Jump_Up", "Jump_Down", "Bend_Down", "Hand_Up"}},
    {"HumanPunchMan", {"Idle", "Run", "Walk", "Punch", "Dead", "Fall", "Hand_Up", "Win"}},
    {"HumanQueenSparta", {"Idle", "Run", "Walk", "Win"}},
    {"HumanSword", {"Idle", "Run", "Walk", "Slash", "Dead", "Fall", "Jump_Up", "Jump_Down", "Jump_End", "Jump_Start", "Win", "Hand_Up",
                    "Scare"}},
    {"HumanSwordPersian", kSwordsmanNames},
    {"HumanSwordSparta", kSwordsmanNames},
    {"Monter", {"Idle", "Run", "Walk", "Attack", "Win", "HandUp_Run", "Fall", "Dead"}},
    {"PersianKing", {"Idle", "Dead", "Sit Down Command", "Idle2"}},
    {"PersianSlave", {"Idle", "Idle2", "Carry", "Walk"}},
    {"ShieldMan", {"Idle", "Run", "Walk", "Dead", "Fall", "Win", "Scare", "Def", "Run_Scare"}},
    {"Spider", {"Idle", "Walk", "Run", "Dead", "Fall", "Attack", "Win"}},
    {"Wolf", {"Idle", "Walk", "Run", "Dead", "Fall", "Jump", "Attack1", "Attack2_Loop"}},
    {"HumanBow", {"Idle", "Run", "Walk", "Bow_Attack", "Dead", "Fall", "Win"}},
    {"HumanSpearSparta", kSpearNames},
    {"SpartaKingSpear", kSpearNames},
    {"HumanGun", {"Idle", "Run", "Walk", "Fire", "Dead", "Fall", "Win"}},
    {"PersianBomb", {"Command", "Idle", "Run", "Walk", "Dead", "Fall", "Attack", "Win", "Climb", "Slash", "Jump_Start", "Jump_Up"}},
    {"Dragon", {"Idle", "Walk", "Dead", "Fall", "Fly", "Fly_Attack", "Fly_End", "Fly_Start", "Ground_Attack", "Ground_Attack_End",
                "Ground_Start"}},
    {"Horse", {"Idle", "Walk", "Run"}},
    {"Car", {"Car_Idle", "Ride_Car"}},
    {"Motorbike", {"Bike_Idle", "Ride_Bike"}},
    {"HandGuide", {"Touch", "Idle"}},
    {"SpiderWeb", {"Idle", "Break"}},
};

// Animations whose handlers react to an event: each must carry at least the listed ones.
struct EventNeed {
  // Applies to every kind in the table that has an animation of this name, so a new kind with a
  // "Slash" is covered without a new entry.
  const char* animation;
  std::vector<std::string> events;  // empty: any one event
};
// Only Pick_Up names its events; for the others, any event will do. Both spellings of the drinking
// animation are listed, because each occurs in a different kind.
const std::vector<EventNeed> kEvents = {
    {"Slash", {}},        {"Attack", {}},        {"Kick", {}},         {"Punch", {}},
    {"Fire", {}},         {"Bow_Attack", {}},    {"Press_Button", {}}, {"Drink_SoftDrink", {}},
    {"Drink_SoffDrink", {}}, {"Bend_Down", {}},  {"Attack1", {}},      {"Fly_Attack", {}},
    {"Ground_Attack", {}}, {"Pick_Up", {"Hold", "Rotation", "Throw"}},
};

}  // namespace

TEST(FiguresData, EveryKindHasEveryAnimationNameOfItsTable) {
  // Starts from an empty cache, so the kinds are loaded afresh rather than taken from what an
  // earlier test left behind.
  SkeletonData::ClearCache();
  for (const KindNames& k : kTable) {
    SCOPED_TRACE(k.kind);
    auto data = SkeletonData::Load(k.kind);
    // A fatal check, since the pointer is used right below. It ends the test at the first kind
    // that fails to load, and the kinds after it are not looked at.
    ASSERT_TRUE(data) << "no skeleton data for " << k.kind;
    EXPECT_TRUE(data->FindSkin("default"));
    for (const std::string& name : k.names) {
      const AnimationData* a = data->FindAnimation(name);
      ASSERT_TRUE(a) << k.kind << " lacks \"" << name << "\"";
      // A zero length would mean that the name exists but nothing plays.
      EXPECT_GT(a->duration, 0.0f) << name;
    }
  }
}

TEST(FiguresData, AnimationsThatScriptsWaitOnCarryTheirEvents) {
  for (const KindNames& k : kTable) {
    auto data = SkeletonData::Load(k.kind);
    if (!data) continue;  // reported by the test above
    for (const EventNeed& need : kEvents) {
      const AnimationData* a = data->FindAnimation(need.animation);
      // Most kinds have only some of these animations. Whether a name has to exist at all is the
      // concern of the test above, so a missing one is skipped.
      if (!a) continue;
      SCOPED_TRACE(std::string(k.kind) + " " + need.animation);
      // For an entry with an empty event list this is the whole requirement, as the loop below
      // then has nothing to check.
      EXPECT_FALSE(a->events.empty());
      for (const std::string& ev : need.events) {
        // The name may belong to any event of the animation; the order of events is not checked
        // here.
        bool found = false;
        for (auto& e : a->events) found = found || e.name == ev;
        EXPECT_TRUE(found) << "missing event " << ev;
      }
      for (auto& e : a->events) {
        // Strictly inside the animation: in a 0.5 s Slash, an event at exactly 0 or 0.5 fails.
        EXPECT_GT(e.time, 0.0f);
        EXPECT_LT(e.time, a->duration);
      }
    }
  }
}

TEST(FiguresData, SharedMotionsKeepTheirTiming) {
  auto man = SkeletonData::Load("HumanNormal");
  ASSERT_TRUE(man);
  EXPECT_NEAR(man->FindAnimation("Walk")->duration, 0.8f, 1e-4f);
  EXPECT_NEAR(man->FindAnimation("Fall")->duration, 0.6f, 1e-4f);
  // Points into the data held by `man`, so it is valid only while that pointer is kept.
  const AnimationData* slash = man->FindAnimation("Slash");
  EXPECT_NEAR(slash->duration, 0.5f, 1e-4f);
  // Fatal, because the next line indexes the first event. It also means that one swing deals
  // exactly one blow.
  ASSERT_EQ(slash->events.size(), 1u);
  // With a length of 0.5 s the event must lie between 0.20 and 0.30 s.
  EXPECT_NEAR(slash->events[0].time, slash->duration / 2, 0.05f);  // the blow lands mid-swing
  // Pick_Up's events come in the order the scripts rely on: grip, turn, release.
  const auto& pick = man->FindAnimation("Pick_Up")->events;
  // The exact count guards the three lookups below and rules out an extra event between them.
  ASSERT_EQ(pick.size(), 3u);
  EXPECT_EQ(pick[0].name, "Hold");
  EXPECT_EQ(pick[1].name, "Rotation");
  EXPECT_EQ(pick[2].name, "Throw");
  // Figures of one kind can look different.
  EXPECT_GE(man->skins().size(), 3u);
}

TEST(FiguresData, KindsWithTheSameMotionsShareOneSetOnDiskAndInMemory) {
  auto man = SkeletonData::Load("HumanNormal");
  auto gunner = SkeletonData::Load("HumanGun");
  ASSERT_TRUE(man && gunner);
  // Compares addresses, not contents: both kinds must refer to the same container, so equal copies
  // would fail.
  EXPECT_EQ(&man->animations(), &gunner->animations()) << "one copy for the kinds of one set";
  EXPECT_TRUE(Paths::FindAsset("skeletons/animations/HumanNormal.json"));
  auto horse = SkeletonData::Load("Horse");
  ASSERT_TRUE(horse);
  // The counter-check: a kind with other motions must not be handed the same set.
  EXPECT_NE(&horse->animations(), &man->animations());
}

TEST(FiguresData, ASetResolvesAgainstEachRigAndAMissingSetIsNamed) {
  namespace fs = std::filesystem;
  // The process id keeps two test runs at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("storybet-sets-" + std::to_string(::getpid()));
  fs::create_directories(root / "skeletons/animations");
  // The set names its bone "arm" and not by number, so it can only be tied to an index once a rig
  // is known. The stream closes at the end of the statement, before the set is read.
  std::ofstream(root / "skeletons/animations/Wave.json")
      << R"({"animations": {"Wave": {"duration": 1, "bones": {"arm": {"rotate": [[0, 0], [1, 90]]}}}}})";
  const auto saved = Paths::AssetRoots();
  Paths::SetAssetRoots({root});
  // Cleared after the root change, so that "Wave" and "Gone" are looked up in the temporary folder
  // and not answered from memory.
  SkeletonData::ClearCache();
  std::string error;
  // Bones are numbered in the order listed: here root is 0 and arm is 1.
  auto a = SkeletonData::FromJson(nlohmann::json::parse(R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
                                                            "animationSet": "Wave"})"), "A", error);
  // The extra "leg" in front moves arm to index 2. Had the set been resolved once for the first
  // rig and then reused, it would turn the leg of this one.
  auto b = SkeletonData::FromJson(nlohmann::json::parse(R"({"bones": [{"name": "root"}, {"name": "leg", "parent": "root"},
                                                            {"name": "arm", "parent": "root"}], "animationSet": "Wave"})"), "B", error);
  // Names a set that has no file. The bones are valid, so the missing set is the only cause of
  // failure.
  auto c = SkeletonData::FromJson(nlohmann::json::parse(R"({"bones": [{"name": "root"}], "animationSet": "Gone"})"), "C", error);
  // The global state is restored before the first assertion: a failed ASSERT leaves the test at
  // once and would otherwise leave the temporary root in place for later tests. The second
  // clearing of the cache drops "Wave", whose file is about to be deleted.
  Paths::SetAssetRoots(saved);
  SkeletonData::ClearCache();
  fs::remove_all(root);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->FindAnimation("Wave")->bones.at(0).bone, 1);
  EXPECT_EQ(b->FindAnimation("Wave")->bones.at(0).bone, 2) << "the same set on another rig keeps its own indices";
  // A missing set makes the whole load fail instead of giving a figure without animations.
  EXPECT_FALSE(c);
  EXPECT_EQ(error, "C: animationSet: set 'Gone' not found");
}

// Stories loop "Sit_Down" on a figure in her seat: every moment of the loop is seated (the hip low,
// the thighs along the seat), with no standing up between two loops.
TEST(FiguresData, ALoopedSitDownHoldsTheSeatedPose) {
  for (const char* kind : {"HumanNormal", "HumanPrincess"}) {
    SCOPED_TRACE(kind);
    auto data = SkeletonData::Load(kind);
    ASSERT_TRUE(data);
    Skeleton figure(data);
    AnimationState state;
    state.SetData(data);
    // The lower leg's bone starts at the knee, so its origin gives the height of the knee.
    const int hip = figure.FindBone("hip"), knee = figure.FindBone("shin_r");
    // The bone matrices are computed by this call, so it has to come before the standing height is
    // read. No animation has been applied yet, which makes this the rest pose.
    figure.UpdateWorldTransform();
    const float standing = figure.BoneMatrix(hip).ty;
    state.SetAnimation(0, "Sit_Down", true);
    // Start values beyond any real height, so the first frame sets both.
    float low = 1e9f, high = -1e9f;
    for (int frame = 0; frame < 300; ++frame) {  // 5 s: two loops and more
      // The order matters: Update advances the clock, Apply poses the bones, and only the
      // transform pass turns that pose into the matrices read below.
      state.Update(1.0f / 60);
      state.Apply(figure);
      figure.UpdateWorldTransform();
      const float y = figure.BoneMatrix(hip).ty;
      low = std::min(low, y);
      high = std::max(high, y);
      // A hip and a knee at nearly the same height mean a level thigh; on a standing figure the
      // knee lies well below the hip.
      EXPECT_NEAR(figure.BoneMatrix(knee).ty, y, 0.08f) << "thighs along the seat at frame " << frame;
    }
    // Tests the highest hip position of all frames, the first included, so even one frame of
    // standing up or of blending in from the standing pose fails.
    EXPECT_LT(high, standing - 0.3f) << "seated the whole time";
    // Bounds the whole range of movement, which also catches a jump where one loop ends and the
    // next begins.
    EXPECT_LT(high - low, 0.03f) << "breathing, not rising";
  }
}
