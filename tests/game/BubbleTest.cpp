// Speech bubbles: timed emoji and balloon shows, following, and the way back to the pool. Built
// from the game scene's own "Bubbles" subtree.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/io/SceneFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenSystem.h"
#include "game/actors/EmojiAndText.h"
#include "game/actors/EmojiAndTextManager.h"
#include "game/actors/EmojiAndTextPool.h"

// Cuts one root object out of the shipped Game.json, builds it in a fresh world and runs the
// bubbles through the same manager calls that stages use. A typical test borrows a bubble with
// Take, notes the game time as t0, schedules shows, then steps the world to chosen moments and
// reads which part is on, its picture and its animator state. Those moments sit just before and
// just after a change is due, so timing is checked as well as outcome. Scheduled work is tracked
// by tween id, which lets a test count what is still pending.
class BubbleTest : public ::testing::Test {
 protected:
  // Fixed step for the whole file, so frame counts convert directly: Frames(60) is one second and
  // Frames(2) about 0.033 s.
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    world_ = std::make_unique<engine::World>();
    engine::Camera::CreateMain(*world_);
    std::ifstream in(std::string(STORYBET_SOURCE_ASSETS) + "/scenes/Game.json");
    ASSERT_TRUE(in);
    nlohmann::json scene = nlohmann::json::parse(in);
    // Stays a JSON null when no object bears the name, which the is_object check below turns into
    // a clear failure instead of an empty scene.
    nlohmann::json bubbles;
    for (auto& o : scene["objects"])
      if (o["name"] == "Bubbles") bubbles = o;
    ASSERT_TRUE(bubbles.is_object()) << "the game scene has no Bubbles root";
    std::vector<std::string> errors;
    // Parse takes text, so the single root is wrapped as the only entry of a new "objects" array
    // and serialised again.
    auto desc = engine::SceneFile::Parse(nlohmann::json{{"objects", {bubbles}}}.dump(), "Game.json", errors);
    ASSERT_TRUE(desc) << (errors.empty() ? "" : errors.front());
    auto result = engine::SceneFile::Build(*desc, *world_);
    ASSERT_TRUE(result.ok()) << result.errors.front();
    manager = EmojiAndTextManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->emojiAndTextPooling);
    pool = manager->emojiAndTextPooling.get();
    target = world_->CreateObject("Hero");
    // With the height of 2 that Take passes, a bubble following this spot belongs at x 1, y -2 + 2
    // = 0.
    target->transform().SetPosition({1, -2, 0});
    Frames(1);
  }
  // Ends the life of what manager, pool and target point to. They are plain pointers into this
  // world, and SetUp fills them again in the new fixture object that gtest makes for the next
  // test.
  void TearDown() override { world_.reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Step(kFrame);
  }
  /// Steps until `seconds` of game time have passed since `start`.
  void RunTo(double start, double seconds) {
    while (world_->time().time - start < seconds - 1e-6) world_->Step(kFrame);
  }
  // Game time, used as the start for RunTo. RunTo only moves forward: a moment already past takes
  // no step, so tests must probe in rising order.
  double Now() const { return world_->time().time; }

  // Lends under the same id and height on each call, so bubbles taken together differ only by
  // pointer. It reads target at the time of the call, which lets a test swap the target first.
  EmojiAndText* Take() { return manager->GetEmojiAndText(7, target, 2.0f); }
  // Reads the part's own switch, not whether it is visible: a part left on inside an inactive,
  // pooled bubble still counts as on.
  static bool EmojiOn(EmojiAndText* b) { return b->imageEmoji->object()->activeSelf(); }
  static bool BalloonOn(EmojiAndText* b) { return b->textVoiceAnimator->object()->activeSelf(); }
  static std::string Picture(EmojiAndText* b) { return b->imageEmoji->sprite.name(); }
  static std::string EmojiState(EmojiAndText* b) { return b->imageEmojiAnimator->currentStateName(); }
  // Counts by the id the bubble derives from the suffix, "emoji" or "textVoice", so the two parts
  // can be checked separately.
  int Pending(EmojiAndText* b, const char* suffix) {
    return world_->System<engine::TweenSystem>().CountWithId(b->TweenId(suffix));
  }

  std::unique_ptr<engine::World> world_;
  EmojiAndTextManager* manager = nullptr;
  EmojiAndTextPool* pool = nullptr;
  engine::Object* target = nullptr;
};

// The parts are checked as well as the bubble, because a part left on would appear as soon as the
// bubble was lent.
TEST_F(BubbleTest, PlacedBubblesStartPooledWithBothPartsOff) {
  ASSERT_GE(pool->pooling.size(), 1u);
  for (auto& m : pool->pooling) {
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->object()->activeSelf());
    EXPECT_EQ(m->object()->parent(), pool->object());
    EXPECT_FALSE(EmojiOn(m.get()));
    EXPECT_FALSE(BalloonOn(m.get()));
  }
}

TEST_F(BubbleTest, EveryEmojiHasItsOwnPictureAndUnknownValuesKeepTheLastOne) {
  EmojiAndText* b = pool->pooling.front().get();
  std::set<std::string> names;
  // Values 0 to 46 make 47 emoji. The set drops duplicates, so a size of 47 below proves that no
  // two share a picture name.
  for (int v = 0; v <= 46; ++v) {
    const engine::SpriteRef* ref = b->SpriteFor(CharacterEmoji(v));
    ASSERT_NE(ref, nullptr) << v;
    EXPECT_TRUE(engine::Sprites::Get(ref->name())) << "emoji " << v << " '" << ref->name() << "' does not load";
    names.insert(ref->name());
  }
  EXPECT_EQ(names.size(), 47u) << "two emoji share a picture";
  EXPECT_EQ(b->SpriteFor(CharacterEmoji(99)), nullptr);

  EmojiAndText* bound = Take();
  bound->TurnOnEmoji(CharacterEmoji::Love, 0);
  // An unknown value still runs its show at 0.5 s but finds no picture to set. At 0.6 s the emoji
  // is therefore on with Love, the last known one.
  bound->TurnOnEmoji(CharacterEmoji(99), 0.5f);
  RunTo(Now(), 0.6);
  EXPECT_TRUE(EmojiOn(bound));
  EXPECT_EQ(Picture(bound), "emoji/Love");
}

// The delays all count from the same call time rather than from the end of the show before, and a
// later TurnOnEmoji leaves earlier pending ones in place.
TEST_F(BubbleTest, QueuedEmojiShowsReplaceThePictureInTurn) {
  EmojiAndText* b = Take();
  const double t0 = Now();
  b->TurnOnEmoji(CharacterEmoji::Smile, 0);
  b->TurnOnEmoji(CharacterEmoji::Love, 2);
  b->TurnOnEmoji(CharacterEmoji::Smile, 4);
  struct Probe { double at; const char* picture; };
  // The changes fall at 2 s and 4 s; the probes lie 0.1 s to either side, so a show that came
  // early or late is caught.
  for (const Probe& p : {Probe{0.1, "emoji/Smile"}, Probe{1.9, "emoji/Smile"}, Probe{2.1, "emoji/Love"},
                         Probe{3.9, "emoji/Love"}, Probe{4.1, "emoji/Smile"}}) {
    RunTo(t0, p.at);
    EXPECT_TRUE(EmojiOn(b)) << p.at;
    EXPECT_EQ(Picture(b), p.picture) << "at " << p.at << " s";
    EXPECT_EQ(EmojiState(b), "Show");
  }
}

TEST_F(BubbleTest, TimedEmojiWaitsShowsThenHidesAndSwitchesOff) {
  EmojiAndText* b = Take();
  const double t0 = Now();
  // The duration comes before the delay: wait 1 s, show from 1 to 3 s, play the hide at 3 s,
  // switch off at 3.2 s.
  b->SetEmoji(CharacterEmoji::Angry, 2, 1);
  // Wait, show and hide count as one pending entry, so cancelling that id drops the whole run.
  EXPECT_EQ(Pending(b, "emoji"), 1);
  RunTo(t0, 0.9);
  EXPECT_FALSE(EmojiOn(b));
  RunTo(t0, 1.1);
  EXPECT_TRUE(EmojiOn(b));
  EXPECT_EQ(Picture(b), "emoji/Angry");
  EXPECT_EQ(EmojiState(b), "Show");
  RunTo(t0, 2.9);
  EXPECT_EQ(EmojiState(b), "Show");
  RunTo(t0, 3.1);
  EXPECT_TRUE(EmojiOn(b)) << "hiding, not off yet";
  EXPECT_EQ(EmojiState(b), "Hide");
  RunTo(t0, 3.3);
  EXPECT_FALSE(EmojiOn(b)) << "off 0.2 s after the hide";
}

TEST_F(BubbleTest, TimedShowsReplaceAndCancelAsStagesExpect) {
  {  // a second SetEmoji replaces a pending one
    EmojiAndText* b = Take();
    const double t0 = Now();
    b->SetEmoji(CharacterEmoji::Angry, 2, 1);
    // Fear starts at once, hides at 1 s and is off by 1.2 s. The later probe at 3.5 s lies beyond
    // the time in which Angry would have come and gone.
    b->SetEmoji(CharacterEmoji::Fear, 1, 0);
    RunTo(t0, 0.1);
    EXPECT_TRUE(EmojiOn(b));
    EXPECT_EQ(Picture(b), "emoji/Fear");
    RunTo(t0, 1.5);
    EXPECT_FALSE(EmojiOn(b));
    RunTo(t0, 3.5);
    EXPECT_NE(Picture(b), "emoji/Angry") << "the replaced show never ran";
    EXPECT_FALSE(EmojiOn(b));
    manager->ReturnToPool(b);
  }
  {  // an untimed show outlives TurnOffEmoji
    EmojiAndText* b = Take();
    const double t0 = Now();
    b->TurnOnEmoji(CharacterEmoji::Fear, 1);
    // Only timed shows are dropped by this call. The untimed one due at 1 s still comes, and as it
    // has no hide of its own it is still on at 3 s.
    b->TurnOffEmoji(true);
    RunTo(t0, 1.5);
    EXPECT_TRUE(EmojiOn(b));
    EXPECT_EQ(Picture(b), "emoji/Fear");
    RunTo(t0, 3);
    EXPECT_TRUE(EmojiOn(b)) << "and stays";
    manager->ReturnToPool(b);
  }
  {  // killing by id runs nothing: a hide in the same frame cancels the whole timed show
    EmojiAndText* b = Take();
    const double t0 = Now();
    b->SetEmoji(CharacterEmoji::Angry, 2, 0);
    b->TurnOffEmoji(true);
    EXPECT_EQ(Pending(b, "emoji"), 0);
    for (double at : {0.1, 1.0, 2.5}) {
      RunTo(t0, at);
      EXPECT_FALSE(EmojiOn(b)) << at;
    }
    EXPECT_NE(Picture(b), "emoji/Angry");
    manager->ReturnToPool(b);
  }
  {  // SetEmoji right after an animated hide cancels the pending switch-off
    EmojiAndText* b = Take();
    b->TurnOnEmoji(CharacterEmoji::Smile, 0);
    // Lets the delay-free show take effect first, so that the hide below has a visible emoji to
    // work on.
    Frames(2);
    const double t0 = Now();
    b->TurnOffEmoji(true);
    b->SetEmoji(CharacterEmoji::Laugh, 2, 0);
    // The old switch-off would have struck at 0.2 s and the new show lasts 2 s, so a probe at 0.5
    // s tells whether the old one survived.
    RunTo(t0, 0.5);
    EXPECT_TRUE(EmojiOn(b));
    EXPECT_EQ(Picture(b), "emoji/Laugh");
  }
}

TEST_F(BubbleTest, BalloonShowReplacesTheEmojiWithoutAnimation) {
  EmojiAndText* b = Take();
  b->TurnOnEmoji(CharacterEmoji::Smile, 0);
  Frames(2);
  const double t0 = Now();
  b->TurnOnTextVoice("Help me", 0.5f, 250, 95);
  // The emoji must stay until the balloon really appears, not vanish when the balloon is merely
  // scheduled.
  RunTo(t0, 0.4);
  EXPECT_TRUE(EmojiOn(b));
  EXPECT_FALSE(BalloonOn(b));
  // Only 0.05 s after the balloon is due. An animated hide would keep the emoji on for 0.2 s, so
  // finding it off here shows that no animation was played.
  RunTo(t0, 0.55);
  EXPECT_FALSE(EmojiOn(b));
  EXPECT_TRUE(BalloonOn(b));
  EXPECT_EQ(b->textVoiceAnimator->currentStateName(), "Show");
  EXPECT_EQ(b->textVoice->text, "Help me");
  const engine::Vec2 size = b->rectTransformTextTalk->size();
  EXPECT_FLOAT_EQ(size.x, 250);
  EXPECT_FLOAT_EQ(size.y, 95);
}

TEST_F(BubbleTest, TurningBothOffHidesAndCancelsEverythingPending) {
  EmojiAndText* b = Take();
  const double t0 = Now();
  // The balloon is on from 0 to 3 s and the emoji is due at 2 s. Turning both off at 1 s thus
  // meets one part showing and one still waiting.
  b->SetTextVoice("Run!", 3, 0, 172, 65);
  b->TurnOnEmoji(CharacterEmoji::Sad, 2);
  RunTo(t0, 1);
  ASSERT_TRUE(BalloonOn(b));
  b->TurnOffEmojiAndTextVoice();
  EXPECT_TRUE(b->sequenceList.empty());
  EXPECT_EQ(b->textVoiceAnimator->currentStateName(), "Hide");
  // Four seconds pass the emoji's start at 2 s and the balloon's own hide at 3 s, so anything left
  // uncancelled would have shown itself.
  RunTo(t0, 4);
  EXPECT_TRUE(BalloonOn(b)) << "the switch-off died with the rest: the part stays on in its Hide state";
  EXPECT_EQ(b->textVoiceAnimator->currentStateName(), "Hide");
  EXPECT_NE(Picture(b), "emoji/Sad") << "the pending emoji show was cancelled";
}

TEST_F(BubbleTest, FollowsItsTargetAtTheGivenHeight) {
  EmojiAndText* b = Take();
  EXPECT_EQ(b->id, 7);
  EXPECT_FLOAT_EQ(b->spaceUI, 2.0f);
  Frames(1);
  engine::Vec3 p = b->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 0, 1e-4);
  for (int i = 1; i <= 5; ++i) {
    target->transform().SetPosition({1.0f + i, -2.0f + 0.5f * i, 0});
    // One frame per move leaves no room for smoothing: the bubble must reach the new place in the
    // same step. For i = 1 the target is at (2, -1.5) and the bubble at (2, 0.5).
    Frames(1);
    p = b->transform().position();
    EXPECT_NEAR(p.x, 1.0f + i, 1e-4);
    EXPECT_NEAR(p.y, 0.5f * i, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
  }
}

TEST_F(BubbleTest, GoesBackToThePoolWhenItsTargetIsGoneOrInactive) {
  struct Case { const char* name; std::function<void(engine::World&, engine::Object*)> lose; };
  const Case cases[] = {
      {"destroyed", [](engine::World& w, engine::Object* o) { w.Destroy(o); }},
      {"deactivated", [](engine::World&, engine::Object* o) { o->SetActive(false); }},
      {"parent deactivated", [](engine::World&, engine::Object* o) { o->parent()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    // A holder for each case gives the target a parent that can be switched off while the target's
    // own switch stays on.
    engine::Object* holder = world_->CreateObject(std::string("holder ") + c.name);
    target = world_->CreateObject(std::string("target ") + c.name, holder);
    EmojiAndText* b = Take();
    // The starts at 0.5 s and 1 s are both still ahead after two frames, so the loss of the target
    // has to cancel real pending work.
    b->SetEmoji(CharacterEmoji::Angry, 2, 0.5f);
    b->SetTextVoice("...", 2, 1, 172, 65);
    Frames(2);
    c.lose(*world_, target);
    Frames(2);
    EXPECT_FALSE(b->object()->activeSelf()) << c.name;
    EXPECT_EQ(b->object()->parent(), pool->object()) << c.name;
    EXPECT_FALSE(b->targetFollow) << c.name;
    EXPECT_TRUE(b->sequenceList.empty()) << c.name;
    EXPECT_EQ(Pending(b, "emoji") + Pending(b, "textVoice"), 0) << c.name;
    EXPECT_FALSE(EmojiOn(b)) << c.name;
    EXPECT_FALSE(BalloonOn(b)) << c.name;
    // Also removes a target that was only deactivated, so the next case begins without leftovers.
    world_->Destroy(holder);
    Frames(1);
  }
}

TEST_F(BubbleTest, ReturnedBubblesAreLentAgainAndAFullPoolClonesMemberZero) {
  EmojiAndText* first = Take();
  ASSERT_EQ(first, pool->pooling.front().get());
  first->SetEmoji(CharacterEmoji::Angry, 5, 0.5f);
  manager->ReturnToPool(first);
  EmojiAndText* again = Take();
  EXPECT_EQ(again, first) << "a returned bubble is lent first";
  // One second, well past the 0.5 s at which the show from the earlier loan would have started.
  Frames(60);
  EXPECT_FALSE(EmojiOn(again)) << "what was pending before the return never shows";

  manager->ReturnAllToPool();
  EXPECT_TRUE(manager->GetAllEmojiAndTextActive().empty());
  const size_t placed = pool->pooling.size();
  std::vector<EmojiAndText*> taken;
  // The loop runs to placed inclusive, asking for one bubble more than the pool holds; the last
  // request forces the clone.
  for (size_t i = 0; i <= placed; ++i) taken.push_back(Take());
  ASSERT_EQ(pool->pooling.size(), placed + 1);
  EmojiAndText* clone = taken.back();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(manager->GetAllEmojiAndTextActive().size(), placed + 1);
  // A copy that kept member zero's references would show its text on the wrong bubble, as the two
  // balloon checks below would reveal.
  EXPECT_EQ(clone->imageEmoji->object()->parent(), clone->object()) << "a clone drives its own parts";
  clone->SetTextVoice("Mine", 1, 0, 250, 95);
  Frames(3);
  EXPECT_TRUE(BalloonOn(clone));
  EXPECT_FALSE(BalloonOn(pool->pooling.front().get()));
  manager->ReturnAllToPool();
  EXPECT_TRUE(manager->GetAllEmojiAndTextActive().empty());
}

TEST_F(BubbleTest, ADestroyedBubbleLeavesNoPendingWorkBehind) {
  EmojiAndText* b = Take();
  b->SetEmoji(CharacterEmoji::Angry, 1, 0.2f);
  // Left waiting at 0.3 s when the bubble is destroyed, on top of the emoji calls around it. The
  // 120 frames after the destruction last 2 s and pass all these delays.
  b->TurnOnTextVoice("Bye", 0.3f, 250, 95);
  b->TurnOffEmoji(true);
  world_->Destroy(b->object());
  Frames(120);  // the sanitisers catch a sequence that calls into the freed bubble
  // The destroyed member leaves an empty reference in its slot, so lending has to cope with a hole
  // at the front of the list.
  EXPECT_FALSE(pool->pooling.front());
  EXPECT_NE(Take(), nullptr) << "the pool still lends its other members";
}
