// Popups: show and hide timing on the animator's clock (also at time scale 0), clip lengths, the
// notification popup's types and answers, the not-enough-coins answers, one answer per opening,
// and the game scene's popups under real taps.
#include <climits>

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/DataGame.h"
#include "game/ui/NotEnoughCoins.h"
#include "game/ui/PopupBase.h"
#include "game/ui/PopupNotification.h"
#include "tests/game/UiSceneFixture.h"

using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorUpdateMode;
using engine::Object;
using engine::Ref;
using Answer = NotEnoughCoins::NumberTypeClick;

namespace {

/// Counts the ends of the show and hide animations.
class ProbePopup : public PopupBase {
 public:
  int showed = 0;
  int hided = 0;
  void CallShowed() override {
    // The base runs first, then the count goes up. A test that waits for the count therefore sees
    // the popup after the base has finished its own work, such as clearing isOpenning and hiding
    // the panel in CallHided.
    PopupBase::CallShowed();
    ++showed;
  }
  void CallHided() override {
    PopupBase::CallHided();
    ++hided;
  }
};

/// A controller with one state per clip name (and "Idle" first, the default).
std::shared_ptr<const AnimatorController> Controller(const char* clips) {
  // The brace nesting matters: the innermost pair is a key with its value, the next level makes
  // the object, and the outer one makes the array that push_back extends below.
  nlohmann::json j{{"clips", nlohmann::json::parse(clips)}, {"states", {{{"name", "Idle"}}}}};
  // Keeps state names unique while the clip list keeps its duplicates. Clips Hide, Show, Hide give
  // the states Idle, Hide, Show, but all three clips stay for AnimationLength to search.
  std::set<std::string> named;
  for (auto& c : j["clips"])
    if (named.insert(c["name"].get<std::string>()).second)
      j["states"].push_back({{"name", c["name"]}, {"clip", c["name"]}});
  std::string error;
  auto c = AnimatorController::FromJson(j, "Test", error);
  // An EXPECT, because the ASSERT macros return void and cannot be used in a function with a
  // result. On failure the null controller goes on to MakePopup, which then builds a popup without
  // an animator.
  EXPECT_TRUE(c) << error;
  return c;
}

}  // namespace

class PopupTest : public UiSceneFixture {
 protected:
  /// A popup object with an animator (a null controller: none) and a "Panel" it shows; `extra`
  /// adds the subclass's children before the creation hooks run.
  template <class P>
  P* MakePopup(std::shared_ptr<const AnimatorController> controller, AnimatorUpdateMode mode,
               const std::function<void(P*, Object* panel)>& extra = {}) {
    // Everything up to EndBatch happens before the creation hooks run. The popup needs its
    // animator, its list of objects to hide and the subclass's buttons in place by then, since the
    // hooks are what close the panel and wire the buttons.
    world().BeginBatch();
    Object* root = world().CreateObject("Popup");
    root->AddComponent<engine::CanvasGroup>();
    Animator* anim = nullptr;
    if (controller) {
      anim = root->AddComponent<Animator>();
      anim->SetController(controller);
      anim->SetUpdateMode(mode);
    }
    P* popup = root->AddComponent<P>();
    // Stays an empty reference when no controller was given, which is how the tests get a popup
    // without an animator.
    popup->animator = Ref<Animator>(anim);
    Object* panel = world().CreateObject("Panel", root);
    popup->objectsDisableOnStart.emplace_back(panel);
    // Called last inside the batch, so it can hang children on the panel and still be ahead of the
    // hooks.
    if (extra) extra(popup, panel);
    world().EndBatch();
    return popup;
  }
  static engine::Button* AddButton(Object* parent, const std::string& name) {
    return parent->world()->CreateObject(name, parent)->template AddComponent<engine::Button>();
  }
  /// A notification popup on the shipped animator, with its groups, texts and four buttons.
  PopupNotification* MakeNotification() {
    return MakePopup<PopupNotification>(AnimatorController::Load("Popup"), AnimatorUpdateMode::UnscaledTime,
                                        [](PopupNotification* p, Object* panel) {
      engine::World& w = *panel->world();
      p->textTitle = Ref<engine::Text>(w.CreateObject("Title", panel)->AddComponent<engine::Text>());
      p->textContent = Ref<engine::Text>(w.CreateObject("Content", panel)->AddComponent<engine::Text>());
      // Close hangs directly on the panel, outside both button groups, so it stays available
      // whichever type is chosen. Ok belongs to the single group, Yes and No to the pair.
      p->buttonClose = Ref<engine::Button>(AddButton(panel, "Close"));
      Object* single = w.CreateObject("NotificationButtons", panel);
      Object* pair = w.CreateObject("CloseQuestionButtons", panel);
      p->notificationButtons = Ref<Object>(single);
      p->closeQuestionButtons = Ref<Object>(pair);
      p->buttonOk = Ref<engine::Button>(AddButton(single, "Ok"));
      p->buttonYes = Ref<engine::Button>(AddButton(pair, "Yes"));
      p->buttonNo = Ref<engine::Button>(AddButton(pair, "No"));
    });
  }
  NotEnoughCoins* MakeNotEnoughCoins() {
    return MakePopup<NotEnoughCoins>(AnimatorController::Load("Popup"), AnimatorUpdateMode::UnscaledTime,
                                     [](NotEnoughCoins* p, Object* panel) {
      p->buttonOpenShowFreeGift = Ref<engine::Button>(AddButton(panel, "FreeGift"));
      p->buttonClose = Ref<engine::Button>(AddButton(panel, "Close"));
    });
  }
  /// Shows the popup and runs until its show animation has ended.
  void ShowAndWait(PopupBase* p) {
    p->Show();
    // The two extra frames cover the rounding of the clip length to whole frames, so CallShowed
    // has run on return.
    StepFor(p->AnimationLength("Show") + 2 * kFrame);
  }
  /// Runs until the popup has closed.
  void WaitClosed(PopupBase* p) { ASSERT_GE(StepUntil([p] { return !p->isOpenning; }), 0); }
};

TEST_F(PopupTest, ShippedAnimatorOpensAndClosesOnRealTimeWhileTheGameIsStopped) {
  world().time().SetTimeScale(0);
  ProbePopup* p = MakePopup<ProbePopup>(AnimatorController::Load("Popup"), AnimatorUpdateMode::UnscaledTime);
  Object* panel = p->objectsDisableOnStart[0].get();
  EXPECT_FALSE(panel->activeSelf()) << "closed from the start";
  EXPECT_FALSE(p->isOpenning);
  const float show = p->AnimationLength("Show");
  const float hide = p->AnimationLength("Hide");
  EXPECT_NEAR(show, 0.25f, 0.05f);
  EXPECT_NEAR(hide, 0.25f, 0.05f);

  p->Show();
  EXPECT_TRUE(p->isOpenning);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(p->showed, 0) << "nothing runs at build time";
  // The end is noticed on a frame boundary and not at the exact clip length, hence a tolerance of
  // one and a half frames.
  EXPECT_NEAR(StepUntil([p] { return p->showed == 1; }), show, 1.5 * kFrame);
  EXPECT_FLOAT_EQ(p->object()->GetComponent<engine::CanvasGroup>()->alpha, 1);
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1);

  p->Hide();
  EXPECT_TRUE(p->isOpenning) << "closing still counts as open";
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_NEAR(StepUntil([p] { return p->hided == 1; }), hide, 1.5 * kFrame);
  EXPECT_FALSE(p->isOpenning);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(p->object()->GetComponent<engine::CanvasGroup>()->alpha, 0);
  // The hide must not bring a second CallShowed with it.
  EXPECT_EQ(p->showed, 1);
}

TEST_F(PopupTest, DelaysRunOnTheAnimatorsClock) {
  struct Case {
    AnimatorUpdateMode mode;
    float timeScale;
    double expected;  // unscaled seconds to CallShowed, -1: never
  };
  // The clip lasts 0.5 s on the animator's clock. Unscaled time ignores the scale, so it takes 0.5
  // s at both 0 and 2. Normal time at scale 2 runs twice as fast, 0.5 / 2 = 0.25 s, and at scale 0
  // it stands still.
  const Case cases[] = {
      {AnimatorUpdateMode::UnscaledTime, 0, 0.5},
      {AnimatorUpdateMode::UnscaledTime, 2, 0.5},
      {AnimatorUpdateMode::Normal, 2, 0.25},
      {AnimatorUpdateMode::Normal, 0, -1},
  };
  for (const Case& c : cases) {
    // A fresh world for each case, so no popup or pending end from the previous one can take part.
    // Pointers from the old world are not kept across rounds.
    NewWorld();
    world().time().SetTimeScale(c.timeScale);
    ProbePopup* p = MakePopup<ProbePopup>(Controller(R"([{"name": "Show", "length": 0.5}])"), c.mode);
    p->Show();
    // The limit of 1.5 s is three times the longest expected wait, so -1 means that the call did
    // not come, not that it was a little late.
    const double took = StepUntil([p] { return p->showed == 1; }, 1.5);
    if (c.expected < 0)
      EXPECT_EQ(took, -1) << "scale " << c.timeScale;
    else
      EXPECT_NEAR(took, c.expected, 1.5 * kFrame) << "scale " << c.timeScale;
  }
}

TEST_F(PopupTest, WithoutAShowClipCallShowedComesOnTheNextUpdate) {
  // Has an animator, but no Show clip: the length counts as 0, and the end is due on the next
  // update even with the game stopped.
  ProbePopup* noClip = MakePopup<ProbePopup>(Controller(R"([{"name": "Hide", "length": 0.2}])"),
                                             AnimatorUpdateMode::UnscaledTime);
  ProbePopup* noAnimator = MakePopup<ProbePopup>(nullptr, AnimatorUpdateMode::Normal);
  world().time().SetTimeScale(0);
  noClip->Show();
  EXPECT_EQ(noClip->showed, 0);
  Frames(1);
  EXPECT_EQ(noClip->showed, 1);

  // Back to normal speed for the popup without an animator; only the one on unscaled time is
  // checked at scale 0.
  world().time().SetTimeScale(1);
  noAnimator->Show();
  // Show and Hide in the same frame do not cancel each other. Both ends arrive on the next update,
  // and the popup is left closed.
  noAnimator->Hide();
  EXPECT_EQ(noAnimator->showed + noAnimator->hided, 0);
  Frames(1);
  EXPECT_EQ(noAnimator->showed, 1);
  EXPECT_EQ(noAnimator->hided, 1);
  EXPECT_FALSE(noAnimator->isOpenning);
}

TEST_F(PopupTest, AnimationLengthCountsTheLastClipOfTheName) {
  ProbePopup* p = MakePopup<ProbePopup>(
      Controller(R"([{"name": "Hide", "length": 0.2}, {"name": "Show", "length": 0.4}, {"name": "Hide", "length": 0.3}])"),
      AnimatorUpdateMode::Normal);
  // Hide is listed with 0.2 and then 0.3. The result is the later entry, neither the first one nor
  // the sum of 0.5.
  EXPECT_FLOAT_EQ(p->AnimationLength("Hide"), 0.3f);
  EXPECT_FLOAT_EQ(p->AnimationLength("Show"), 0.4f);
  EXPECT_FLOAT_EQ(p->AnimationLength("Missing"), 0.0f);
  // The second argument names the animator to search. An explicit null gives 0 although the
  // popup's own animator has a Show clip.
  EXPECT_FLOAT_EQ(p->AnimationLength("Show", nullptr), 0.0f);
}

TEST_F(PopupTest, EveryShowAndHideSchedulesItsOwnEnd) {
  ProbePopup* p = MakePopup<ProbePopup>(Controller(R"([{"name": "Show", "length": 0.2}, {"name": "Hide", "length": 0.2}])"),
                                        AnimatorUpdateMode::Normal);
  p->Show();
  Frames(3);
  // Comes three frames into the first Show, while its 0.2 s are still running. The second call
  // neither replaces nor absorbs the first, so two ends are counted.
  p->Show();
  StepFor(0.3);
  EXPECT_EQ(p->showed, 2);
  p->Hide();
  // The base class lets a second Hide through and reports its end too. The rule of one answer per
  // opening, checked further down, therefore cannot rest on Hide alone.
  p->Hide();
  StepFor(0.3);
  EXPECT_EQ(p->hided, 2);
}

TEST_F(PopupTest, TypeChoosesTheButtonGroup) {
  PopupNotification* p = MakeNotification();
  ShowAndWait(p);
  Object* single = p->notificationButtons.get();
  Object* pair = p->closeQuestionButtons.get();
  p->SetTypePopup(NotificationType::CloseQuestion);
  EXPECT_FALSE(single->activeSelf());
  EXPECT_TRUE(pair->activeSelf());
  // The pair is showing at this point, so code that treated an unknown value like Notification
  // would be seen switching the groups.
  p->SetTypePopup(static_cast<NotificationType>(7));
  EXPECT_FALSE(single->activeSelf()) << "another value changes nothing";
  EXPECT_TRUE(pair->activeSelf());
  // Works on a popup that is already open: the group and both texts change at once, with no new
  // Show.
  p->SetValuePopup(NotificationType::Notification, PopupNotification::titleNotification,
                   PopupNotification::textAdNotReady);
  EXPECT_TRUE(single->activeSelf());
  EXPECT_FALSE(pair->activeSelf());
  EXPECT_EQ(p->textTitle->text, "Notification");
  EXPECT_EQ(p->textContent->text, "Ad not ready");
  EXPECT_EQ(PopupNotification::Instance.get(), p);
}

TEST_F(PopupTest, TheCallbackHearsTheAnswerOnceClosedAndTheShortFormClearsIt) {
  PopupNotification* p = MakeNotification();
  // Pointers to members let one loop body press each button. Ok and Yes report true, No and Close
  // report false.
  const std::pair<Ref<engine::Button> PopupNotification::*, bool> cases[] = {
      {&PopupNotification::buttonOk, true},
      {&PopupNotification::buttonYes, true},
      {&PopupNotification::buttonNo, false},
      {&PopupNotification::buttonClose, false},
  };
  for (auto [button, expected] : cases) {
    std::vector<bool> answers;
    // The type stays CloseQuestion even in the Ok round. That works because onClick.Invoke calls
    // the listeners directly, so a button in a hidden group still answers. The callback refers to
    // this round's vector; the next SetValuePopup replaces it before the popup is shown again.
    p->SetValuePopup(NotificationType::CloseQuestion, "Quit", "Sure?", 400, [&](bool ok) { answers.push_back(ok); });
    ShowAndWait(p);
    (p->*button)->onClick.Invoke();
    EXPECT_EQ(EffectsPlaying(DataGame::buttonSound), 1);
    EXPECT_TRUE(answers.empty()) << "only once the popup has closed";
    WaitClosed(p);
    EXPECT_EQ(answers, std::vector<bool>{expected}) << (p->*button)->object()->name();
    // The answer flag is cleared after closing, so a Yes does not carry over into the next
    // opening.
    EXPECT_FALSE(p->isClickOk);
    // The next round expects exactly one playing effect, so this round's click must be over first.
    Frames(30);  // the click sound ends
  }

  // The callback stays for the next opening, until the three-value form clears it.
  int calls = 0;
  p->SetValuePopup(NotificationType::Notification, "Notification", "Hi", 0, [&](bool) { ++calls; });
  // Two openings with a single SetValuePopup: a count of 2 shows that closing leaves the callback
  // in place.
  for (int i = 0; i < 2; ++i) {
    ShowAndWait(p);
    p->ClickButtonClose();
    WaitClosed(p);
  }
  EXPECT_EQ(calls, 2);
  // The form without a callback argument drops the old one, so the answer below leaves the count
  // at 2.
  p->SetValuePopup(NotificationType::Notification, "Notification", PopupNotification::textMoreLevelSoon);
  ShowAndWait(p);
  p->buttonOk->onClick.Invoke();
  WaitClosed(p);
  EXPECT_EQ(calls, 2);
}

// Mended fault: a second answer during the hide animation used to hide again and report again.
TEST_F(PopupTest, AnswersAreIgnoredFromHideUntilShownAgain) {
  PopupNotification* note = MakeNotification();
  std::vector<bool> answers;
  note->SetValuePopup(NotificationType::CloseQuestion, "Quit", "Sure?", 0, [&](bool ok) { answers.push_back(ok); });
  ShowAndWait(note);
  note->buttonYes->onClick.Invoke();
  // Two frames are far shorter than the hide clip of about 0.25 s, so the next three calls fall
  // inside the hide animation. Each of them would report false if it were accepted.
  Frames(2);
  note->buttonNo->onClick.Invoke();
  note->buttonClose->onClick.Invoke();
  note->ClickButtonClose();
  EXPECT_EQ(EffectsPlaying(DataGame::buttonSound), 1) << "the later clicks make no sound either";
  WaitClosed(note);
  // Longer than the hide clip, so a second end scheduled by one of the later clicks would have
  // arrived before the check.
  StepFor(0.5);
  EXPECT_EQ(answers, std::vector<bool>{true});

  // Showing again lifts the block. The callback is still the one set at the start, so No adds a
  // false to the same list.
  ShowAndWait(note);
  note->buttonNo->onClick.Invoke();
  WaitClosed(note);
  EXPECT_EQ(answers, (std::vector<bool>{true, false})) << "shown again, the buttons answer again";

  NotEnoughCoins* coins = MakeNotEnoughCoins();
  std::vector<Answer> got;
  ShowAndWait(coins);
  coins->callback = [&](Answer a) { got.push_back(a); };
  // Same rule for the coins popup: the first answer wins, and neither the close button nor the
  // direct call replaces it or adds another.
  coins->buttonOpenShowFreeGift->onClick.Invoke();
  coins->buttonClose->onClick.Invoke();
  coins->ClickButtonClose();
  WaitClosed(coins);
  StepFor(0.5);
  EXPECT_EQ(got, std::vector<Answer>{Answer::FreeGiff});
}

TEST_F(PopupTest, NotEnoughCoinsReportsEachAnswerWhileTheGameIsStopped) {
  world().time().SetTimeScale(0);
  NotEnoughCoins* p = MakeNotEnoughCoins();
  EXPECT_EQ(NotEnoughCoins::Instance.get(), p);
  std::vector<Answer> got;
  p->Show();
  p->callback = [&](Answer a) { got.push_back(a); };  // as the openers do, right after Show
  // A little more than the show clip of about 0.25 s; it passes although the time scale is 0,
  // since the animator uses unscaled time.
  StepFor(0.3);
  p->buttonOpenShowFreeGift->onClick.Invoke();
  EXPECT_EQ(EffectsPlaying(DataGame::buttonSound), 1);
  WaitClosed(p);
  EXPECT_EQ(got, std::vector<Answer>{Answer::FreeGiff});

  // The callback is not cleared; the scene's close hook keeps the last answer.
  ShowAndWait(p);
  // This direct call records no answer of its own, so the FreeGiff of the opening before is
  // reported again. The close button further down does set Close, which gives the sequence
  // FreeGiff, FreeGiff, Close.
  p->ClickButtonClose();
  WaitClosed(p);
  ShowAndWait(p);
  p->buttonClose->onClick.Invoke();
  WaitClosed(p);
  EXPECT_EQ(got, (std::vector<Answer>{Answer::FreeGiff, Answer::FreeGiff, Answer::Close}));
  // Pins the numeric values, so reordering the enumerators makes the test fail.
  EXPECT_EQ(int(Answer::Close), 0);
  EXPECT_EQ(int(Answer::FreeGiff), 2);
}

TEST_F(PopupTest, GameScenePopupsAnswerRealTaps) {
  LoadCanvasParts({"PopupNotification", "NotEnoughCoins"});
  PopupNotification* note = PopupNotification::Instance.get();
  NotEnoughCoins* coins = NotEnoughCoins::Instance.get();
  ASSERT_NE(note, nullptr);
  ASSERT_NE(coins, nullptr);
  // The element type is spelled out because the two pointers have different classes, and a bare
  // brace list could not settle on one.
  for (PopupBase* p : std::initializer_list<PopupBase*>{note, coins}) {
    ASSERT_EQ(p->objectsDisableOnStart.size(), 2u);
    for (auto& o : p->objectsDisableOnStart) EXPECT_FALSE(o->activeSelf()) << o->name();
    ASSERT_TRUE(p->animator);
    // Needed for the last part of this test, where the popup must open and close at time scale 0.
    EXPECT_EQ(p->animator->updateModeValue(), AnimatorUpdateMode::UnscaledTime);
  }

  std::vector<bool> answers;
  note->SetValuePopup(NotificationType::CloseQuestion, "Quit", "Leave the level?", 0,
                      [&](bool ok) { answers.push_back(ok); });
  ShowAndWait(note);
  Tap(Find("PopupNotification/Dim"));  // the backdrop only catches the touch
  Tap(note->buttonNo->object());
  WaitClosed(note);
  EXPECT_EQ(answers, std::vector<bool>{false});
  // The type changes before the tap because a tap, unlike Invoke, has to hit a visible button: No
  // is shown under CloseQuestion, Ok under Notification.
  note->SetValuePopup(NotificationType::Notification, PopupNotification::titleNotification,
                      PopupNotification::textMoreLevelSoon, 0, [&](bool ok) { answers.push_back(ok); });
  ShowAndWait(note);
  Tap(note->buttonOk->object());
  WaitClosed(note);
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));

  // A level opened without coins: the game is stopped while the popup asks.
  world().time().SetTimeScale(0);
  std::vector<Answer> got;
  coins->Show();
  coins->callback = [&](Answer a) { got.push_back(a); };
  StepFor(0.3);
  Tap(coins->buttonOpenShowFreeGift->object());
  WaitClosed(coins);
  EXPECT_EQ(got, std::vector<Answer>{Answer::FreeGiff});

  // The static Instance references outlive the world and must turn empty with it. The plain
  // pointers note and coins dangle from here on.
  world_.reset();
  EXPECT_FALSE(PopupNotification::Instance);
  EXPECT_FALSE(NotEnoughCoins::Instance);
}
