// The win and lose panels of the game scene: the multiplier pointer and its physics circle test,
// the amount paid (the amount shown, the multiplier fixed at the reward and never below 1), one
// payment per showing, a loss larger than the wallet, the routing after a level (next level, menu,
// rating prompt, the "more levels soon" notice), and a pending amount settled when the panel goes
// away or the window loses focus.
#include <algorithm>
#include <string>

#include "engine/io/Log.h"
#include "engine/io/SceneFile.h"
#include "engine/render/FrameSinks.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/tween/TweenSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/core/DataGame.h"
#include "game/core/LevelManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/CoinManager.h"
#include "game/ui/LosePanel.h"
#include "game/ui/PopupNotification.h"
#include "game/ui/RateUs.h"
#include "game/ui/VictoryPanel.h"
#include "tests/game/ScreenChecks.h"
#include "tests/game/UiSceneFixture.h"

using engine::Object;
using engine::Ref;

namespace {
/// Stands for the main menu: counts its showings.
class ProbeMenu : public PopupBase {
 public:
  int shown = 0;
  void Show() override {
    PopupBase::Show();
    ++shown;
  }
};
}  // namespace

class ResultPanelTest : public UiSceneFixture {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    engine::Log::SetQuiet(true);
    info_ = InformationProject::Defaults();
    Build();
  }
  void TearDown() override {
    UiSceneFixture::TearDown();
    engine::Log::SetQuiet(false);
  }
  void Build() {
    // The level manager, the HUD and the menu are outside these parts: the test makes its own.
    auto unlink = [](nlohmann::json& part) {
      if (!part.contains("components")) return;
      for (auto& c : part["components"])
        for (const char* field : {"levelManager", "controllManager", "panelMainMenu"})
          if (c.contains(field)) c[field] = nullptr;
    };
    LoadCanvasParts({"CoinCounter", "PopupNotification", "VictoryPanel", "LosePanel", "RateUs", "EffectCoin"}, unlink);
    manager_ = world().CreateObject("LevelManager")->AddComponent<LevelManager>();
    manager_->informationProject = &info_;
    menu_ = world().CreateObject("MainMenu")->AddComponent<ProbeMenu>();
    victory_ = world().FindFirstObjectOfType<VictoryPanel>();
    lose_ = world().FindFirstObjectOfType<LosePanel>();
    prompt_ = world().FindFirstObjectOfType<RateUs>();
    ASSERT_TRUE(victory_ && lose_ && prompt_);
    picker_ = victory_->popupTouchMultipleWin.get();
    ASSERT_TRUE(picker_ && victory_->popupInforOj);
    manager_->rateUsPanel = Ref<RateUs>(prompt_);
    manager_->victoryPanel = Ref<VictoryPanel>(victory_);
    manager_->losePanel = Ref<LosePanel>(lose_);
    victory_->levelManager = lose_->levelManager = Ref<LevelManager>(manager_);
    victory_->panelMainMenu = lose_->panelMainMenu = Ref<PopupBase>(menu_);
  }
  CoinManager& Wallet() { return *CoinManager::Instance(); }
  void SetWallet(int coins) {
    Wallet().coinCurrent = coins;
    Wallet().SaveCoin();
  }
  /// As the result check leaves things after `played` of `mode`: the counter advanced and saved.
  void Played(ModeGame mode, int played) {
    manager_->SetModeGame(mode);
    manager_->levelCurrent = played + 1;
    engine::Preferences::SetInt(LevelManager::LevelPreferenceKey(mode), played + 1);
  }
  void ShowWin(int bet) {
    victory_->SetCoinGeted(bet);
    victory_->Show();
    // The picker opens once the panel has, and its pointer then starts.
    StepFor(victory_->AnimationLength("Show") + picker_->AnimationLength("Show") + 0.1);
    ASSERT_TRUE(picker_->canClickMulti);
  }
  void ShowLoss(int bet) {
    lose_->SetCoinDeport(bet);
    lose_->Show();
    StepFor(lose_->AnimationLength("Show") + 0.05);
  }
  /// Stops the pointer over `x` (world x) and runs until the pick has been announced.
  void PickAt(float x) {
    picker_->ClickMultiple();
    Object* pointer = picker_->triangleOj.get();
    const engine::Vec3 p = pointer->transform().position();
    pointer->transform().SetPosition({x, p.y, 0});
    StepFor(1.0);
  }
  float ZoneX(const std::string& name, int nth = 0) {
    for (auto* zone : world().FindObjectsOfType<engine::BoxCollider2D>(true))
      if (zone->object()->name() == name && nth-- == 0) return zone->object()->transform().position().x;
    ADD_FAILURE() << "no zone " << name;
    return 0;
  }
  /// The address of the level being made, or "" when no load was asked.
  std::string Loading() const { return manager_->loadingTask() ? manager_->loadingTask()->address() : ""; }
  std::string Address(int level) const { return LevelManager::LevelAddress(manager_->modeGame, level, manager_->inforLevel.countLevelCanPlay); }

  InformationProject info_;
  LevelManager* manager_ = nullptr;
  ProbeMenu* menu_ = nullptr;
  VictoryPanel* victory_ = nullptr;
  LosePanel* lose_ = nullptr;
  RateUs* prompt_ = nullptr;
  PopupTouchMultipleWin* picker_ = nullptr;
};

TEST_F(ResultPanelTest, ThePointerSwingsBetweenTheMarkersUntilTheTapStopsIt) {
  ShowWin(30);
  Object* pointer = picker_->triangleOj.get();
  const float left = picker_->positionLeft->transform().position().x;
  const float right = picker_->positionRight->transform().position().x;
  float lo = 1e9f, hi = -1e9f;
  int turns = 0;
  float last = pointer->transform().position().x, dir = 0;
  for (int i = 0; i < int(2.5 * picker_->durationMove / kFrame); ++i) {
    Frames(1);
    const float x = pointer->transform().position().x;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
    const float d = x - last;
    if (d != 0 && dir != 0 && (d > 0) != (dir > 0)) ++turns;
    if (d != 0) dir = d;
    last = x;
  }
  EXPECT_NEAR(lo, left, 1);
  EXPECT_NEAR(hi, right, 1);
  EXPECT_GE(turns, 2) << "it swings back and forth without end";

  Tap(picker_->buttonClickMultiple->object());
  const float stopped = pointer->transform().position().x;
  EXPECT_FALSE(picker_->canClickMulti);
  StepFor(0.3);
  EXPECT_FLOAT_EQ(pointer->transform().position().x, stopped) << "stopped where it was";
  EXPECT_TRUE(picker_->objectTap) << "the circle test found the zone under it";
  EXPECT_FALSE(victory_->popupInforOj->isOpenning) << "announced only 0.6 s after the hit";
  StepFor(0.6);
  PopupInforVictory* infor = victory_->popupInforOj.get();
  EXPECT_TRUE(infor->isOpenning);
  EXPECT_FALSE(picker_->canTrigger);
  EXPECT_FALSE(picker_->objectTap);
  const int m = infor->numberMultipleReward;
  EXPECT_TRUE(m == 2 || m == 3 || m == 5) << m;
  EXPECT_EQ(infor->textButtonMultipleReward->text, "x" + std::to_string(m) + " Reward");
  StepFor(0.5);
  EXPECT_FALSE(picker_->isOpenning) << "the picker has closed";
  EXPECT_TRUE(infor->rainBownShowEffect->activeSelf());

  victory_->Hide();
  EXPECT_FALSE(infor->rainBownShowEffect->activeSelf()) << "the announcement closes with the panel";

  // Shown again and left without a tap, then shown once more: one swing only.
  StepFor(0.5);
  ShowWin(30);
  victory_->Hide();
  StepFor(0.7);
  ShowWin(30);
  StepFor(2 * picker_->durationMove);
  EXPECT_EQ(world().System<engine::TweenSystem>().CountWithId(picker_->MoveTweenId()), 1)
      << "the earlier swing was stopped";
}

TEST_F(ResultPanelTest, TheCircleTestPicksTheZoneUnderThePointer) {
  // The scene's zones from left to right: 2, 3, 5, 3, 2, each 160 units wide.
  struct Case {
    const char* zone;
    int nth;   // which zone of that name, from the left
    float dx;  // from the zone's centre
    int multiple;
  };
  const Case cases[] = {{"2", 0, 0, 2}, {"3", 0, 70, 3}, {"5", 0, 0, 5}, {"5", 0, -70, 5}, {"3", 1, -70, 3}, {"2", 1, 70, 2}};
  for (const Case& c : cases) {
    ShowWin(10);  // laid out once shown
    PickAt(ZoneX(c.zone, c.nth) + c.dx);
    EXPECT_EQ(victory_->popupInforOj->numberMultipleReward, c.multiple) << "zone " << c.zone << " + " << c.dx;
    victory_->Hide();
    StepFor(0.5);
  }
}

TEST_F(ResultPanelTest, TheWinPaidIsTheAmountShown) {
  struct Case {
    const char* what;
    int previousPick;  // the multiplier left by an earlier level (0: none yet in this run)
    const char* zone;  // picked in this showing, or none
    bool watched;
    int laterPick;     // a multiplier set after the reward arrived, or 0
    int paid;
  };
  const Case cases[] = {
      {"no ad", 0, "3", false, 0, 30},
      {"zone 3, then the ad", 0, "3", true, 0, 90},
      {"the ad before any pick of the run counts as x1", 0, nullptr, true, 0, 30},
      {"the ad before this showing's pick uses the last one", 5, nullptr, true, 0, 150},
      {"the multiplier is fixed when the reward arrives", 0, "3", true, 5, 90},
  };
  for (const Case& c : cases) {
    SetWallet(100);
    victory_->popupInforOj->numberMultipleReward = c.previousPick;
    ShowWin(30);
    EXPECT_EQ(victory_->textCoinGeted->text, "+30 <sprite=0>");
    if (c.zone) PickAt(ZoneX(c.zone));
    if (c.watched) victory_->CallRewardAds(true);
    if (c.laterPick) victory_->popupInforOj->SetMultiReward(c.laterPick);
    EXPECT_EQ(victory_->textCoinGeted->text, "+" + std::to_string(c.paid) + " <sprite=0>") << c.what;
    if (c.watched) {
      EXPECT_FLOAT_EQ(victory_->canvasGroupMultipleReward->alpha, 0.3f);
      EXPECT_FALSE(victory_->canvasGroupMultipleReward->interactable);
      EXPECT_FALSE(victory_->adsMultipleReward->activeSelf());
    }
    Tap(victory_->buttonNextLevel->object());
    EXPECT_EQ(Wallet().coinCurrent, 100 + c.paid) << c.what;
    EXPECT_EQ(SavedInt(DataGame::coinTotal), 100 + c.paid) << "saved at once: " << c.what;
    ASSERT_GE(StepUntil([this] { return !victory_->isOpenning; }), 0);
    EXPECT_EQ(Wallet().textCoin->text, std::to_string(100 + c.paid)) << "the counter once the coins landed";
  }
}

TEST_F(ResultPanelTest, OnceTheRewardIsSettledThePointerStopsAndNoLaterPickIsAnnounced) {
  enum class Before { Nothing, ATapStillBeingTested };
  for (Before before : {Before::Nothing, Before::ATapStillBeingTested}) {
    SCOPED_TRACE(int(before));
    SetWallet(100);
    victory_->popupInforOj->numberMultipleReward = 0;
    ShowWin(20);
    if (before == Before::ATapStillBeingTested) {
      picker_->ClickMultiple();
      Object* pointer = picker_->triangleOj.get();
      pointer->transform().SetPosition({ZoneX("2"), pointer->transform().position().y, 0});
      StepFor(0.1);  // zone 2 is hit; its announcement is 0.6 s away
      ASSERT_TRUE(picker_->objectTap);
    }
    victory_->CallRewardAds(true);
    EXPECT_EQ(victory_->textCoinGeted->text, "+20 <sprite=0>") << "x1: no pick yet";
    Object* pointer = picker_->triangleOj.get();
    const float x = pointer->transform().position().x;
    StepFor(0.3);
    EXPECT_FLOAT_EQ(pointer->transform().position().x, x) << "the pointer stopped";
    Tap(picker_->buttonClickMultiple->object());
    StepFor(1.0);
    if (before == Before::Nothing) {
      engine::OffscreenRenderer offscreen(1280, 720);
      SaveShotIfAsked(offscreen.Render(world()), "win-panel-after-reward");
    }
    EXPECT_FALSE(victory_->popupInforOj->isOpenning) << "nothing announced";
    EXPECT_EQ(victory_->popupInforOj->numberMultipleReward, 0);
    EXPECT_EQ(victory_->textCoinGeted->text, "+20 <sprite=0>");
    Tap(victory_->buttonNextLevel->object());
    EXPECT_EQ(Wallet().coinCurrent, 120);
    ASSERT_GE(StepUntil([this] { return !victory_->isOpenning; }), 0);
  }
}

TEST_F(ResultPanelTest, OnlyTheFirstPressOfNextOrHomeCounts) {
  Played(ModeGame::MainGame, 3);
  SetWallet(50);
  ShowWin(30);
  Tap(victory_->buttonNextLevel->object());
  Tap(victory_->buttonNextLevel->object());
  Tap(victory_->buttonHome->object());
  victory_->CallRewardAds(true);  // a reward arriving after the press changes nothing
  EXPECT_EQ(victory_->textCoinGeted->text, "+30 <sprite=0>");
  StepFor(3);
  EXPECT_EQ(Wallet().coinCurrent, 80);
  EXPECT_EQ(Loading(), Address(4)) << "Next, not Home";
  EXPECT_EQ(menu_->shown, 0);

  ShowLoss(20);
  Tap(lose_->buttonHome->object());
  Tap(lose_->buttonNextLevel->object());
  StepFor(3);
  EXPECT_EQ(Wallet().coinCurrent, 60);
  EXPECT_EQ(menu_->shown, 1) << "Home, not Next";
}

TEST_F(ResultPanelTest, ALossLargerThanTheWalletEmptiesIt) {
  Played(ModeGame::MainGame, 3);
  SetWallet(10);
  Wallet().UpdateTextCoin();
  ShowLoss(30);
  EXPECT_EQ(lose_->textCoinDeport->text, "-30 <sprite=0>");
  Tap(lose_->buttonNextLevel->object());
  EXPECT_EQ(Wallet().coinCurrent, 0);
  EXPECT_EQ(SavedInt(DataGame::coinTotal), 0);
  StepFor(1.3);
  EXPECT_EQ(Wallet().textCoin->text, "0");
  EXPECT_EQ(Loading(), "") << "the level is left 1.5 s after the press";
  StepFor(0.4);
  EXPECT_EQ(Loading(), Address(4));
}

TEST_F(ResultPanelTest, RoutingAfterALevel) {
  struct Case {
    const char* what;
    ModeGame mode;
    int count;  // the mode's playable levels
    int played;
    bool rated;
    bool next;            // Next, else Home
    int loads;            // level loaded at once (0: none)
    bool prompt;          // the rating prompt shows
    int loadsAfterClose;  // level loaded once the prompt is closed (0: none)
    bool notice;
    int menuShown;        // by the panel itself
  };
  const Case cases[] = {
      {"Next after level 3", ModeGame::MainGame, 30, 3, false, true, 4, false, 0, false, 0},
      {"Home after level 3", ModeGame::MainGame, 30, 3, false, false, 0, false, 0, false, 1},
      {"Next after level 15", ModeGame::MainGame, 30, 15, false, true, 0, true, 16, false, 0},
      {"Home after level 15", ModeGame::MainGame, 30, 15, false, false, 0, true, 0, false, 0},
      {"Next after level 15, rated", ModeGame::MainGame, 30, 15, true, true, 16, false, 0, false, 0},
      {"Next after the last level", ModeGame::MainGame, 30, 30, false, true, 0, false, 0, true, 0},
      {"Home after the last level", ModeGame::LifeGame, 10, 10, false, false, 0, false, 0, true, 0},
      {"Next after the last level, a multiple of 5", ModeGame::LoveGame, 15, 15, false, true, 0, true, 0, true, 0},
  };
  for (const Case& c : cases) {
    NewWorld();
    info_.inforLevelsLoveStory.countLevelCanPlay = info_.inforLevelsLifeStory.countLevelCanPlay = 10;
    if (c.mode == ModeGame::LoveGame) info_.inforLevelsLoveStory.countLevelCanPlay = c.count;
    Build();
    engine::Preferences::SetInt(DataGame::rateUsSuccess, c.rated ? 1 : 0);
    Played(c.mode, c.played);
    SetWallet(100);
    ShowLoss(10);
    Tap(c.next ? lose_->buttonNextLevel->object() : lose_->buttonHome->object());
    StepFor(2);
    EXPECT_FALSE(lose_->isOpenning) << c.what;
    EXPECT_EQ(Loading(), c.loads ? Address(c.loads) : "") << c.what;
    EXPECT_EQ(prompt_->isOpenning, c.prompt) << c.what;
    PopupNotification* note = PopupNotification::Instance.get();
    EXPECT_EQ(note->isOpenning, c.notice) << c.what;
    if (c.notice) {
      EXPECT_EQ(note->textContent->text, PopupNotification::textMoreLevelSoon);
    }
    EXPECT_EQ(menu_->shown, c.menuShown) << c.what;
    if (!c.prompt) continue;
    menu_->Show();  // as the rating check leaves it: the prompt over the menu
    Tap(prompt_->closeButton->object());
    StepFor(0.5);
    EXPECT_EQ(Loading(), c.loadsAfterClose ? Address(c.loadsAfterClose) : "") << c.what;
    EXPECT_EQ(menu_->isOpenning, c.loadsAfterClose == 0) << c.what << ": the menu hides only for the next level";
  }
}

TEST_F(ResultPanelTest, APendingAmountIsSettledWhenThePanelGoesAway) {
  struct Case {
    bool win;
    bool focusLost;  // then Next; else the scene is torn down with the panel open
    int wallet;
  };
  const Case cases[] = {{true, false, 130}, {false, false, 70}, {true, true, 130}, {false, true, 70}};
  for (const Case& c : cases) {
    NewWorld();
    Build();
    Played(ModeGame::MainGame, 3);
    SetWallet(100);
    if (c.win) ShowWin(30);
    else ShowLoss(30);
    if (!c.focusLost) {
      NewWorld();  // the application closes with the panel open
      EXPECT_EQ(SavedInt(DataGame::coinTotal), c.wallet) << "win " << c.win;
      continue;
    }
    world().BroadcastFocus(false);
    EXPECT_EQ(Wallet().coinCurrent, c.wallet) << "win " << c.win;
    EXPECT_EQ(SavedInt(DataGame::coinTotal), c.wallet);
    world().BroadcastFocus(true);
    if (c.win) victory_->CallRewardAds(true);  // no pick in this run: x1, nothing more owed
    Tap((c.win ? victory_->buttonNextLevel : lose_->buttonNextLevel)->object());
    StepFor(2);
    EXPECT_EQ(Wallet().coinCurrent, c.wallet) << "Next pays or takes nothing twice; win " << c.win;
    EXPECT_EQ(Loading(), Address(4));
    NewWorld();
    EXPECT_EQ(SavedInt(DataGame::coinTotal), c.wallet) << "nothing pending at close";
  }
}

TEST_F(ResultPanelTest, TheMultiplierButtonPaysOnlyAfterAWatchedRewardedVideo) {
  struct Case {
    float completion;  // the stand-in's chance that a video is watched to its end
    int paid;
  };
  for (const Case c : {Case{0, 30}, Case{1, 90}}) {
    NewWorld();
    engine::AdNetworkConfig quick;
    quick.initDelay = 0;
    quick.interstitial.loadLatency = quick.rewarded.loadLatency = quick.banner.loadLatency = 0;
    quick.interstitial.fillProbability = 0;  // no interstitial in the way
    quick.adDuration = 0.3f;
    quick.rewardedCompletionProbability = c.completion;
    engine::AdNetwork::Of(world()).Configure(quick);
    Build();
    // The game scene's ads manager.
    std::ifstream in(std::string(STORYBET_SOURCE_ASSETS) + "/scenes/Game.json");
    nlohmann::json scene = nlohmann::json::parse(in), ads;
    for (auto& o : scene["objects"])
      if (o.value("prefab", "") == "Prefabs/UI/Ads") ads = o;
    std::vector<std::string> errors;
    auto desc = engine::SceneFile::Parse(nlohmann::json{{"objects", {ads}}}.dump(), "Game.json", errors);
    ASSERT_TRUE(desc) << (errors.empty() ? "" : errors.front());
    ASSERT_TRUE(engine::SceneFile::Build(*desc, world()).ok());
    ASSERT_NE(AdsManager::instant.get(), nullptr);
    StepFor(0.2);

    Played(ModeGame::MainGame, 3);
    SetWallet(100);
    ShowWin(30);
    PickAt(ZoneX("3"));
    Tap(victory_->buttonMultipleReward->object());
    StepFor(1);
    EXPECT_EQ(victory_->clickRewardAds, c.completion == 1);
    EXPECT_EQ(victory_->textCoinGeted->text, "+" + std::to_string(c.paid) + " <sprite=0>");
    Tap(victory_->buttonNextLevel->object());
    StepFor(2);
    EXPECT_EQ(Wallet().coinCurrent, 100 + c.paid);
    EXPECT_EQ(Loading(), Address(4));
  }
}
