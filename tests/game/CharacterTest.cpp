// Characters: named animations and their queue, the death blink with the button and bubble going
// back after it, hiding, fading and sorting, the bubble's default follow point, blood at the
// character, the death notice, and operations on figures without their parts. Characters come
// from the shipped prefabs; pools from the game scene.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "game/actors/AnimalBase.h"
#include "game/actors/BloodExploreManager.h"
#include "game/actors/CharacterPhysicAnim.h"
#include "game/actors/EmojiAndText.h"
#include "game/actors/HumanBow.h"
#include "game/actors/HumanNormal.h"
#include "game/core/ButtonSelect.h"
#include "tests/game/CharacterFixture.h"

using engine::Object;

// Fixture for figures that need the scene's pools. The pools are built before a test loads
// anything, because a character takes its button and bubble while it is being created and would
// find none if it came first.
class CharacterTest : public CharacterFixture {
 protected:
  void SetUp() override {
    CharacterFixture::SetUp();
    LoadGameRoots({"Bubbles", "Effects", "ButtonSelects"});
  }
  // Fields given here are merged into the prefab's HumanNormal component before the object is
  // built, so they are in place when creation-time code reads them. Returns null if the prefab
  // could not be built.
  HumanNormal* Load(const nlohmann::json& fields = nlohmann::json::object(), engine::Vec3 at = {}) {
    Object* o = LoadPrefab("Characters/HumanNormal", "HumanNormal", fields, at);
    return o ? o->GetComponent<HumanNormal>() : nullptr;
  }
  static float Alpha(CharacterBase* c) { return c->skeletonAnimation->GetAlpha(); }
};

TEST_F(CharacterTest, FallThenQueuedDeadStartsWhenFallCompletesAndLoops) {
  HumanNormal* man = Load();
  ASSERT_TRUE(man && man->skeletonAnimation);
  Frames(1);
  engine::TrackEntry fall = man->SetActionCharacter(HumanNormal::fallAnim, false);
  // With a delay of 0 the entry waits for the one before it to complete, so "Dead" should begin
  // one Fall length from now.
  engine::TrackEntry dead = man->AddActionCharacter(HumanNormal::deadAnim, true, 0);
  ASSERT_TRUE(fall && dead);
  // animAction names the animation last asked for, not the one on screen: "Fall" is still playing
  // at this point.
  EXPECT_EQ(man->animAction, "Dead");
  const double start = Now(), fallLength = fall.duration();
  ASSERT_GT(fallLength, 0);
  engine::AnimationState& state = man->skeletonAnimation->state();
  // The checks sit two frames either side of the change, so they do not depend on which frame the
  // switch falls in.
  RunTo(start, fallLength - 2 * kFrame);
  EXPECT_EQ(state.GetCurrent(0).animationName(), "Fall");
  RunTo(start, fallLength + 2 * kFrame);
  EXPECT_EQ(state.GetCurrent(0).animationName(), "Dead");
  EXPECT_TRUE(state.GetCurrent(0).loop());
  RunTo(start, fallLength + 3 * dead.duration() + kFrame);
  EXPECT_EQ(state.GetCurrent(0).animationName(), "Dead") << "a looped entry stays";
  // Three loop lengths have passed, but the start may slip by part of a frame, so two full rounds
  // are enough.
  EXPECT_GE(dead.completions(), 2);
  // The death notice came once, when "Dead" was queued.
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0].character.get(), man);
  // The time equals the moment of queuing, not the later moment at which "Dead" starts to play.
  EXPECT_NEAR(deaths[0].time, start, 1e-9);
}

TEST_F(CharacterTest, DeathBlinkHoldsOneSecondBlinksAndEndsInactiveWithButtonAndBubbleBack) {
  // The flags must be set before creation. Changing them on a finished character would come too
  // late for the button and the bubble to be taken from their pools.
  HumanNormal* man = Load({{"isShowButtonSelect", true}, {"isCorrect", true}, {"isShowEmojiAndTextVoice", true}});
  ASSERT_TRUE(man);
  ASSERT_TRUE(man->buttonSelect) << "the choice button is taken at creation";
  ASSERT_TRUE(man->emojiAndText) << "the bubble is taken at creation";
  // Plain pointers are kept so that the pooled objects can be examined after the death, whatever
  // the character's own references then hold.
  ButtonSelect* button = man->buttonSelect.get();
  EmojiAndText* bubble = man->emojiAndText.get();
  EXPECT_TRUE(button->isCorrect);
  Frames(1);

  man->HandleDestroy();
  ASSERT_EQ(deaths.size(), 1u) << "the notice comes when the blink starts";
  const double start = Now();
  std::vector<float> alphas;  // each change, in order
  float last = Alpha(man);
  double inactiveAt = -1;
  while (Now() - start < 2.2) {
    Frames(1);
    const double t = Now() - start;
    // Once inactive, the figure's alpha is no longer sampled. The loop still runs on to 2.2 s, so
    // a late second death notice would be noticed.
    if (!man->object()->activeSelf()) {
      if (inactiveAt < 0) inactiveAt = t;
      continue;
    }
    // The small margin absorbs rounding in the summed frame times, so the frame that lands on one
    // second is not held to the old alpha.
    if (t < 1 - 1e-6) {
      EXPECT_FLOAT_EQ(Alpha(man), 1) << "unchanged for the first second, at " << t;
    }
    // Only changes are stored, so the list shows the blink pattern without depending on how many
    // frames each phase lasts.
    if (Alpha(man) != last) alphas.push_back(last = Alpha(man));
  }
  // One second of stillness plus fifteen alpha changes fill 1.75 s, which is 0.05 s for each
  // change if they are evenly spaced.
  EXPECT_NEAR(inactiveAt, 1.75, 2 * kFrame);
  // Eight times 0.2 and seven times 1, alternating, ending on 0.2.
  ASSERT_EQ(alphas.size(), 15u);
  // Even places are the dim phases and odd ones the full phases. With fifteen entries, the first
  // and the last are both dim.
  for (size_t i = 0; i < alphas.size(); ++i) EXPECT_FLOAT_EQ(alphas[i], i % 2 ? 1.0f : 0.2f) << i;
  EXPECT_FLOAT_EQ(Alpha(man), 0.2f) << "nothing restores the alpha";
  EXPECT_FALSE(button->object()->activeSelf()) << "the button went back to its pool";
  EXPECT_FALSE(bubble->object()->activeSelf()) << "the bubble went back to its pool";
  EXPECT_EQ(deaths.size(), 1u);
}

TEST_F(CharacterTest, HideFadeAndSortOnEitherSkeletonOrNone) {
  HumanNormal* man = Load();
  ASSERT_TRUE(man);
  man->SetHide(false);
  EXPECT_FLOAT_EQ(Alpha(man), 1) << "false on a shown character still writes 1";
  std::vector<float> seen;
  for (bool hide : {true, true, false}) {
    man->SetHide(hide);
    seen.push_back(Alpha(man));
  }
  EXPECT_EQ(seen, (std::vector<float>{0.2f, 0.2f, 1.0f}));
  man->SetHide(true);
  // Repeating true on a character already at 0.2 cannot show whether the value was written again.
  // A different fade set in between makes a second write visible.
  man->SetFade(0.6f);
  man->SetHide(true);
  EXPECT_FLOAT_EQ(Alpha(man), 0.6f) << "a second true writes nothing";

  // A figure driven by an animator: fades and sorting go to skeletonMecanim.
  Object* other = LoadPrefab("Characters/HumanNormalPhysic");
  auto* physic = other->GetComponent<HumanNormal>();
  // The branch under test needs a figure with only skeletonMecanim set; with both present it would
  // not be clear which one was used.
  ASSERT_TRUE(physic && !physic->skeletonAnimation && physic->skeletonMecanim);
  physic->SetFade(0.4f);
  EXPECT_FLOAT_EQ(physic->skeletonMecanim->GetAlpha(), 0.4f);
  physic->SortId("Gameplay", 7);
  EXPECT_EQ(physic->skeletonMecanim->sortingOrder, 7);
  // The renderer found first is kept even when the skeletons change later.
  physic->skeletonMecanim.reset();
  // The borrowed skeleton is a trap: if SortId searched again, it would now find the man's
  // renderer and give it order 9. The check on the figure's own component shows that the first
  // find is kept.
  physic->skeletonAnimation = man->skeletonAnimation;
  physic->SortId("Background", 9);
  EXPECT_EQ(other->GetComponent<engine::SkeletonAnimation>()->sortingLayerName, "Background");
  EXPECT_NE(man->skeletonAnimation->sortingOrder, 9);

  // Neither skeleton: nothing happens, and nothing breaks.
  Object* bare = world().CreateObject("Bare");
  auto* nobody = bare->AddComponent<CharacterBase>();
  nobody->SortId("Gameplay", 3);
  nobody->SetFade(0.5f);
  nobody->SetHide(true);
  EXPECT_FALSE(nobody->meshRenderer);
  // The flag changes even though there is no skeleton whose alpha could be written.
  EXPECT_TRUE(nobody->isHide);
}

TEST_F(CharacterTest, BubbleWithoutTargetFollowsTheCharacterOneNineHigher) {
  Object* o = world().CreateObject("Speaker");
  // The object is inactive while the component is added, so the flag can be set before activation
  // runs the creation step that takes the bubble. On an active object the flag would come too
  // late.
  o->SetActive(false);
  auto* speaker = o->AddComponent<CharacterBase>();
  speaker->isShowEmojiAndTextVoice = true;
  o->transform().SetPosition({3, -1, 0});
  o->SetActive(true);
  ASSERT_TRUE(speaker->emojiAndText);
  EXPECT_EQ(speaker->targetFollowEmoji.get(), o);
  Frames(1);
  // Moving the speaker after a first frame tells following apart from being placed once at the
  // start. The bubble should end at x = -2 and y = 0.5 + 1.9 = 2.4.
  o->transform().SetPosition({-2, 0.5f, 0});
  Frames(1);
  const engine::Vec3 p = speaker->emojiAndText->transform().position();
  EXPECT_NEAR(p.x, -2, 1e-5);
  EXPECT_NEAR(p.y, 0.5f + 1.9f, 1e-5);
}

TEST_F(CharacterTest, BloodBurstPlaysAboveTheCharacter) {
  HumanNormal* man = Load(nlohmann::json::object(), {2, -1, 0});
  ASSERT_TRUE(man);
  // The argument is a height above the character: from y = -1 the burst belongs at -1 + 1.3 = 0.3,
  // with x unchanged at 2.
  man->ExploreBlood(1.3f);
  auto* pool = BloodExploreManager::Instance()->bloodExplorePooling.get();
  ASSERT_TRUE(pool && !pool->pooling.empty());
  engine::ParticleSystem* burst = pool->pooling.front().get();
  EXPECT_TRUE(burst->object()->activeSelf());
  EXPECT_NEAR(burst->transform().position().x, 2, 1e-5);
  EXPECT_NEAR(burst->transform().position().y, 0.3, 1e-5);
}

TEST_F(CharacterTest, OperationsOnMissingPartsLogAndDoNothing) {
  Object* o = world().CreateObject("Empty");
  auto* empty = o->AddComponent<CharacterBase>();
  Frames(1);
  EXPECT_FALSE(empty->SetActionCharacter("Idle", true));
  EXPECT_FALSE(empty->AddActionCharacter("Walk", true, 0));
  // The name is recorded even though nothing could be played, so animAction alone does not prove
  // that an animation is running.
  EXPECT_EQ(empty->animAction, "Walk");
  EXPECT_EQ(WarningsContaining("has no skeleton"), 2);
  empty->SetEmoji(CharacterEmoji::Smile, 1, 0);
  empty->SetTextVoice("Hello", 1, 0, 250, 95);
  empty->TurnOnEmoji(CharacterEmoji::Smile, 0);
  empty->TurnOffEmoji(true);
  empty->TurnOnTextVoice("Hello", 0, 250, 95);
  empty->TurnOffTextVoice(true);
  empty->TurnOffEmojiAndTextVoice();
  empty->SetSortLayerEmojiAndTextLastSibling();
  // Each of the eight calls above logs exactly one line. A call that stayed silent or logged twice
  // would change the total.
  EXPECT_EQ(WarningsContaining("has no speech bubble"), 8);
  // Lets time pass after the refused calls, in case one of them had started something that only
  // acts on a later frame.
  Frames(2);
  EXPECT_TRUE(o->activeSelf());
}

TEST_F(CharacterTest, DeathNoticeComesOncePerCharacterWhicheverSignComesFirst) {
  HumanNormal* a = Load();
  HumanNormal* b = Load();
  Frames(1);
  a->HandleDestroy();
  a->SetActionCharacter(HumanNormal::deadAnim, true);
  // A few frames separate the two deaths, so that their notice times differ and can be compared
  // below.
  Frames(3);
  b->SetActionCharacter(HumanNormal::deadAnim, false);
  // For this character the order is reversed: the animation comes first and the blink second.
  // Either sign must give the notice, and the other must then add nothing.
  b->HandleDestroy();
  ASSERT_EQ(deaths.size(), 2u);
  EXPECT_EQ(deaths[0].character.get(), a);
  EXPECT_EQ(deaths[1].character.get(), b);
  EXPECT_GT(deaths[1].time, deaths[0].time);
  EXPECT_EQ(deaths[1].name, "HumanNormal");
}

TEST_F(CharacterTest, DeadPlayedAsAPoseIsNoDeathUntilTheFigureReallyDies) {
  HumanNormal* sleeper = Load();
  Frames(1);
  sleeper->SetPoseCharacter(HumanNormal::deadAnim, true);
  Frames(3);
  // The pose leaves the same name in animAction as a real death does, so code that looks for
  // deaths cannot go by that name alone.
  EXPECT_EQ(sleeper->animAction, "Dead");
  EXPECT_TRUE(deaths.empty()) << "lying still is a pose";
  // Standing up and lying down again checks that a change of animation in between does not turn
  // the second pose into a death.
  sleeper->SetActionCharacter(HumanNormal::idleAnim, true);
  sleeper->SetPoseCharacter(HumanNormal::deadAnim, true);  // lies down again
  Frames(1);
  EXPECT_TRUE(deaths.empty());
  sleeper->HandleDestroy();
  ASSERT_EQ(deaths.size(), 1u) << "the death blink is a death, pose or not";
  EXPECT_EQ(deaths[0].character.get(), sleeper);
}

// Fixture for the figure moved by physics. It loads only the effects, which the blood burst needs,
// and adds a floor whose top lies at y = 0 from x = -20 to 20. The spikes cover x 2.8 to 3.2 and
// 3.4 to 3.8 up to y = 0.8, leaving a gap of 0.2 between them.
class PhysicFigureTest : public CharacterFixture {
 protected:
  void SetUp() override {
    CharacterFixture::SetUp();
    LoadGameRoots({"Effects"});
    Build(nlohmann::json::parse(R"({"objects": [
      {"name": "Floor", "transform": {"position": [0, -0.5]}, "components": [{"type": "BoxCollider2D", "size": [40, 1]}]},
      {"name": "SpikeA", "tag": "Dead", "transform": {"position": [3, 0.4]}, "components": [{"type": "BoxCollider2D", "size": [0.4, 0.8]}]},
      {"name": "SpikeB", "tag": "Dead", "transform": {"position": [3.6, 0.4]}, "components": [{"type": "BoxCollider2D", "size": [0.4, 0.8]}]}]})"));
  }
};

TEST_F(PhysicFigureTest, StandsOnTheGroundAndDiesOnceAfterTouchingTwoDeadObjects) {
  Object* o = LoadPrefab("Characters/HumanNormalPhysic", "", {}, {0, 0.5f, 0});
  auto* figure = o->GetComponent<CharacterPhysicAnim>();
  ASSERT_TRUE(figure && figure->rigidbody2D && figure->animator && figure->characterBase);
  int died = 0;
  figure->callbackDead.push_back([&died] { ++died; });
  // The figure starts half a unit up and needs time to land before its ground state means
  // anything.
  StepFor(1.0);
  EXPECT_TRUE(figure->isGround);
  EXPECT_TRUE(figure->animator->GetBool("isGround"));
  EXPECT_FALSE(figure->isDead);

  // Dropped onto two spikes side by side: both contacts start in one step.
  o->transform().SetPosition({3.3f, 2, 0});
  int deadSteps = -1;
  // The new x of 3.3 is the middle of the gap between the spikes. The loop goes on after the first
  // death, so a second one from the other spike would still be counted.
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    if (figure->isDead && deadSteps < 0) deadSteps = i;
  }
  ASSERT_GE(deadSteps, 0) << "the figure fell onto the spikes";
  // The drop began at y = 2, so a lower height shows that the figure really fell and did not die
  // where it was placed.
  EXPECT_LT(o->transform().position().y, 1.5f);
  EXPECT_TRUE(figure->isDead);
  EXPECT_TRUE(figure->animator->GetBool("isDead"));
  EXPECT_EQ(died, 1);
  auto* blood = BloodExploreManager::Instance()->bloodExplorePooling.get();
  // The pool also holds idle members, so only the active ones are counted as bursts.
  int bursts = 0;
  for (auto& m : blood->pooling)
    if (m && m->object()->activeSelf()) ++bursts;
  EXPECT_EQ(bursts, 1) << "one blood burst";
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0].character.get(), figure->characterBase.get());
}

TEST_F(CharacterTest, EveryCharacterPrefabStandsAloneOnItsSkeleton) {
  int checked = 0;
  // The folder itself is the list of cases: a prefab added there is tested without a change here,
  // and a file that does not load as a scene fails the test.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(STORYBET_SOURCE_ASSETS) + "/Prefabs/Characters")) {
    const std::string file = entry.path().filename().string();
    SCOPED_TRACE(file);
    auto result = engine::LoadSceneFile(entry.path(), world());
    ASSERT_TRUE(result.ok()) << result.errors.front();
    ASSERT_EQ(result.roots.size(), 1u) << "one root object";
    Object* root = result.roots.front().get();
    // The root must bear the file's name, as "HumanNormal" does in "HumanNormal.prefab.json".
    EXPECT_EQ(root->name() + ".prefab.json", file);
    engine::SkeletonAnimation* skeleton = nullptr;
    // A character may be driven by either of two skeletons, and skeletonAnimation wins when both
    // are set. Animals are a separate type with one skeleton field, so they are asked only when no
    // CharacterBase is found.
    if (auto* c = root->GetComponent<CharacterBase>())
      skeleton = c->skeletonAnimation ? c->skeletonAnimation.get() : c->skeletonMecanim.get();
    else if (auto* a = root->GetComponent<AnimalBase>())
      skeleton = a->skeletonAnimation.get();
    ASSERT_NE(skeleton, nullptr) << "a character or an animal wired to its skeleton";
    EXPECT_TRUE(skeleton->valid()) << skeleton->skeletonName;
    EXPECT_TRUE(skeleton->HasAnimation("Idle"));
    if (auto* physic = root->GetComponent<CharacterPhysicAnim>()) {
      ASSERT_TRUE(physic->animator && physic->characterBase);
      for (const char* p : {"isGround", "isDead", "velocityX", "velocityY"}) EXPECT_TRUE(physic->animator->HasParameter(p)) << p;
    }
    // Removing each figure before the next load keeps them from standing in the same world
    // together.
    world().Destroy(root);
    ++checked;
  }
  // Without this an empty folder would pass, since the loop would check nothing.
  EXPECT_GT(checked, 0);
}

TEST_F(CharacterTest, LevelSceneCastsFromPrefabsWithOverrides) {
  // The archer refers to "Level/Arrows", which comes after him in the list, so references can only
  // be resolved once the whole level has been built. Fields not named here keep the prefab's
  // values.
  Object* level = Build(nlohmann::json::parse(R"({"objects": [
    {"name": "Level", "children": [
      {"prefab": "Prefabs/Characters/HumanNormal", "name": "Victim",
       "transform": {"position": [2, -2.5], "scale": [-1, 1]},
       "components": [{"type": "SkeletonAnimation", "skin": "red"},
                      {"type": "HumanNormal", "isShowButtonSelect": true, "isCorrect": true, "isShowEmojiAndTextVoice": true}]},
      {"prefab": "Prefabs/Characters/HumanBow", "name": "Archer", "transform": {"position": [-4, -2.5]},
       "components": [{"type": "HumanBow", "arrowOjPooling": "Level/Arrows"}]},
      {"prefab": "Prefabs/Projectiles/ArrowPool", "name": "Arrows"}]}]})"));
  ASSERT_TRUE(level);
  auto* victim = level->Find("Victim")->GetComponent<HumanNormal>();
  auto* archer = level->Find("Archer")->GetComponent<HumanBow>();
  ASSERT_TRUE(victim && archer);
  EXPECT_EQ(victim->skeletonAnimation->skin, "red");
  EXPECT_EQ(victim->skeletonAnimation->object(), victim->object()) << "references stay inside the instance";
  EXPECT_FLOAT_EQ(victim->transform().localScale().x, -1);
  EXPECT_TRUE(victim->buttonSelect && victim->buttonSelect->isCorrect);
  EXPECT_TRUE(victim->emojiAndText);
  EXPECT_EQ(archer->spawnArrow->parent(), archer->object());
  ASSERT_TRUE(archer->arrowOjPooling);

  bool hit = false;
  archer->Shot(victim->object(), [&] { hit = true; }, true);
  // Gives the arrow at most 180 frames to cover the six units from x = -4 to 2, so a miss ends in
  // a failed check and not in an endless loop.
  for (int i = 0; i < 180 && !hit; ++i) Frames(1);
  EXPECT_TRUE(hit);
}

TEST_F(CharacterTest, BlinkHostedElsewhereStopsWhenTheCharacterIsDestroyed) {
  HumanNormal* man = Load();
  Object* host = world().CreateObject("Stage");
  auto* stage = host->AddComponent<CharacterBase>();
  Frames(1);
  // The routine belongs to the stage, so destroying the man does not end it through its owner. It
  // has to notice by itself that its character is gone.
  engine::RoutineHandle blink = stage->StartRoutine(man->HandleDestroyCorotine());
  // At 1.2 s the blink is in its alternating phase, which runs from 1 s to 1.75 s, so the
  // character vanishes while its alpha is still being changed.
  StepFor(1.2);
  world().Destroy(man->object());
  StepFor(1.0);  // a sanitised build catches any use of the gone character
  EXPECT_FALSE(blink.IsRunning());
  // The blink ends by deactivating an object, and that must not be the one that merely hosts the
  // routine.
  EXPECT_TRUE(host->activeSelf());
}
