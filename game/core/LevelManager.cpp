/*
 * Runs the life of a level: it finds the saved number for the current mode, turns it into a scene
 * address, has the scene made in the background, opens its stage, handles the question's bets and
 * tears it all down again. SetModeGame must come before a load, because the load reads modeGame
 * and the copied table inforLevel. A load then has two ends: OnLevelSceneReady sets up the stage,
 * and OnLevelOpened checks the wallet and starts the music. stageBase marks a standing level and
 * loadingTask_ one in the making. Panels and managers may be absent, and the flow goes on without
 * them.
 */
#include "game/core/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/EmojiAndTextManager.h"
#include "game/actors/FlashPanel.h"
#include "game/core/AudioManager.h"
#include "game/core/ButtonSelectManager.h"
#include "game/core/ControllManager.h"
#include "game/core/DataGame.h"
#include "game/core/LoadingManager.h"
#include "game/core/NextAndPrev.h"
#include "game/core/WatchStoryScript.h"
#include "game/services/AdsManager.h"
#include "game/services/FirebasePushEvent.h"
#include "game/ui/CoinManager.h"
#include "game/ui/LosePanel.h"
#include "game/ui/PanelFreeGift.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/PanelOtherMode.h"
#include "game/ui/PopupNotification.h"
#include "game/ui/RateUs.h"
#include "game/ui/VictoryPanel.h"

STORYBET_REGISTER_COMPONENT(LevelManager, "LevelManager")

using engine::Preferences;

namespace {

std::string PlayEvent(ModeGame mode, int level) {
  // fbPlayLevel must contain both "{0}" and "{1}": if one is absent, find gives npos and replace
  // throws std::out_of_range.
  std::string text = DataGame::fbPlayLevel;
  text.replace(text.find("{0}"), 3, ModeGameName(mode));
  text.replace(text.find("{1}"), 3, std::to_string(level));
  return text;
}

// The menus, result panels, rating prompt and ads manager are not in the game yet: each place that
// would open one says so in the log and the flow goes on.
void Missing(const char* what) { engine::Log::Info(std::string("LevelManager: no ") + what + " in the scene"); }

void Show(PopupBase* panel, const char* what) {
  if (panel)
    panel->Show();
  else
    Missing(what);
}

}  // namespace

// ---- per mode

const char* LevelManager::LevelPreferenceKey(ModeGame mode) {
  // There is no default case, so compilers that check enum switches can point out a mode added
  // without a key. LoadLevelSaved takes a null key as level 1.
  switch (mode) {
    case ModeGame::MainGame: return DataGame::levelMainStoryCurrent;
    case ModeGame::LifeGame: return DataGame::levelLifeStoryCurrent;
    case ModeGame::LoveGame: return DataGame::levelLoveStoryCurrent;
    case ModeGame::PhysicsGame: return DataGame::levelPhysicalCurrent;
  }
  return nullptr;
}

const char* LevelManager::SceneFolder(ModeGame mode) {
  switch (mode) {
    case ModeGame::MainGame: return "MainStory";
    case ModeGame::LifeGame: return "LifeStory";
    case ModeGame::LoveGame: return "LoveStory";
    case ModeGame::PhysicsGame: return "Physical";
  }
  return nullptr;
}

// The result points into info and is valid only as long as that record is.
const InforLevel* LevelManager::LevelTable(const InformationProject& info, ModeGame mode) {
  switch (mode) {
    case ModeGame::MainGame: return &info.inforLevelsMainStory;
    case ModeGame::LifeGame: return &info.inforLevelsLifeStory;
    case ModeGame::LoveGame: return &info.inforLevelsLoveStory;
    case ModeGame::PhysicsGame: return &info.inforLevelsPhysical;
  }
  return nullptr;
}

std::string LevelManager::LevelAddress(ModeGame mode, int level, int countLevelCanPlay) {
  const char* folder = SceneFolder(mode);
  if (!folder) return "";
  // A level past the count opens the last one. A count of 0 would give level 0 here, so LoadLevel
  // turns such a table away before asking for an address.
  const int a = level < 1 ? 1 : std::min(level, countLevelCanPlay);
  // Chapters hold ten stages. Level 10 gives chapter 1, stage 10; level 11 gives ceil(1.1) = 2,
  // stage 11 - 10 = 1. Level 23 of the main story is thus MainStory/Chap3/Chap3-Stage3.prefab,
  // while level 10 of the life story carries its folder in the file name too:
  // LifeStory/Chap1/LifeStoryChap1-Stage10.prefab.
  const int chapter = static_cast<int>(std::ceil(static_cast<float>(a) / 10.0f));
  const int stage = a - 10 * (chapter - 1);
  const std::string chap = "Chap" + std::to_string(chapter);
  const std::string prefix = mode == ModeGame::MainGame ? "" : folder;
  return "Assets/Prefabs/Levels/" + std::string(folder) + "/" + chap + "/" + prefix + chap + "-Stage" +
         std::to_string(stage) + ".prefab";
}

std::string LevelManager::MusicOfLevel(const InforLevel& t, int level) {
  const std::pair<const std::string*, const char*> order[] = {
      {&t.levelsMusicAction, DataGame::musicActionSound},       {&t.levelsMusicFunny, DataGame::musicFunnySound},
      {&t.levelsMusicInGame1, DataGame::musicInGame1Sound},     {&t.levelsMusicInGame2, DataGame::musicInGame2Sound},
      {&t.levelsMusicInGame3, DataGame::musicInGame3Sound},     {&t.levelsMusicPrepare, DataGame::musicPrepareSound},
      {&t.levelsMusicRockStar, DataGame::musicRockStarSound},   {&t.levelsMusicSadLoveSong, DataGame::musicSadLoveSongSound},
  };
  // The first list that holds the level wins, so a level in both the action and the funny list
  // plays the action track. An empty result leaves the choice of a fallback to RunMusic.
  for (const auto& [list, track] : order)
    if (InforLevel::ListHasLevel(*list, level)) return track;
  return "";
}

const InformationProject& LevelManager::Info() const {
  return informationProject ? *informationProject : InformationProject::Shared();
}

// ---- creation

void LevelManager::OnCreate() {
  instance = engine::Ref<LevelManager>(this);
  // A record set before creation is kept; the shared one is only the fallback. This has to precede
  // SetModeGame, which copies its table out of the record.
  if (!informationProject) informationProject = &InformationProject::Shared();
  for (auto& bet : betButtons) {
    if (!bet || !bet->button()) continue;
    // The handler captures its own reference by value, so a click can find out that the button is
    // gone; the loop variable would not outlive this function.
    engine::Ref<BetButton> which = bet;
    bet->button()->onClick.AddListener(*this, [this, which] {
      if (which) OnClickBet(which.get());
    });
  }
  if (textYouBetOj) textYouBetOj->SetActive(false);
  // The free-gift panel may come later in the scene than this manager: its creation hook (which
  // sets its instance) has then not run yet, but the panel is already there.
  PanelFreeGift* gift = PanelFreeGift::instance ? PanelFreeGift::instance.get()
                                                : world()->FindFirstObjectOfType<PanelFreeGift>();
  if (gift) {
    const engine::Ref<LevelManager> self(this);
    gift->CallClose = [self] {
      if (self) self->CallCloseFreeGift();
    };
  }
  SetModeGame(ModeGame::MainGame);
  if (Info().testMap) RunMusic();
}

void LevelManager::OnDestroy() {
  // Cleared only while it still names this object, so that destroying an old manager does not wipe
  // out a newer one that has registered since.
  if (instance.get() == this) instance.reset();
}

void LevelManager::SetModeGame(ModeGame mode) {
  modeGame = mode;
  // This is a copy: changes to the record reach inforLevel only through another call. A mode
  // without a table keeps the previous one.
  if (const InforLevel* table = LevelTable(Info(), mode)) inforLevel = *table;
}

// ---- level flow

void LevelManager::LoadLevelSaved() {
  // Tested before DestroyLevel, because LoadLevel would refuse the load as well and the standing
  // level would be gone with nothing to replace it.
  if (loadingTask_ && !loadingTask_->IsDone()) {
    engine::Log::Info("LevelManager: a level is still being made; this load is ignored");
    return;
  }
  DestroyLevel();
  const char* key = LevelPreferenceKey(modeGame);
  // Skipped levels are stepped over from the saved number without saving the result: with "3;4"
  // ignored, a saved 3 opens level 5. The step may pass the count: with 10 levels and "10"
  // ignored, a saved 10 makes levelCurrent 11, LevelAddress opens level 10 and the label shows 10.
  levelCurrent = key ? Preferences::GetInt(key, 1) : 1;
  while (InforLevel::ListHasLevel(inforLevel.levelsIgnore, levelCurrent)) ++levelCurrent;
  LoadLevel(levelCurrent);
}

void LevelManager::LoadLevel(int level) {
  // level only picks the scene. The label, the music and the play event read levelCurrent, which
  // must therefore be set before this call.
  if (inforLevel.countLevelCanPlay <= 0) return;
  if (loadingTask_ && !loadingTask_->IsDone()) {
    engine::Log::Info("LevelManager: a level is still being made; this load is ignored");
    return;
  }
  if (AdsManager* ads = AdsManager::instant.get()) ads->ToggleBannerVisibility(false);
  const std::string address = LevelAddress(modeGame, level, inforLevel.countLevelCanPlay);
  auto& loader = world()->System<engine::AssetLoader>();
  std::shared_ptr<engine::LoadTask> task = loader.InstantiateAsync(address, object());
  loadingTask_ = task;

  StartRoutine(WaitForScene(task));
  if (LoadingManager* loading = LoadingManager::instance.get()) {
    // The loading screen keeps this callback until later, so it holds a checked reference instead
    // of a bare this.
    engine::Ref<LevelManager> self(this);
    loading->SetDataLoading(kLoadingSeconds, [self] {
      if (self) self->OnLevelOpened();
    }, task);
  } else {
    Missing("loading screen; the level opens when its scene is ready");
    StartRoutine(OpenWithoutLoadingScreen(task));
  }
}

// The task is taken by value so that the coroutine's frame owns a share of it; a reference would
// dangle once LoadLevel has returned.
engine::Routine LevelManager::WaitForScene(std::shared_ptr<engine::LoadTask> task) {
  auto done = [task] { return task->IsDone(); };
  co_await engine::WaitUntil(done);
  OnLevelSceneReady(task);
}

engine::Routine LevelManager::OpenWithoutLoadingScreen(std::shared_ptr<engine::LoadTask> task) {
  auto done = [task] { return task->IsDone(); };
  co_await engine::WaitUntil(done);
  // WaitForScene wakes on the same task. The extra frame lets it set up the stage before the level
  // is declared open, whichever of the two routines is resumed first.
  co_await engine::NextFrame();
  OnLevelOpened();
}

void LevelManager::OnLevelSceneReady(const std::shared_ptr<engine::LoadTask>& task) {
  engine::Object* made = task->Result().get();
  if (!made) {
    engine::Log::Info("Map đang được cập nhật, " + task->address());
    return;
  }
  ChapStageBase* stage = made->GetComponent<ChapStageBase>();
  if (!stage) {
    engine::Log::Info("LevelManager: " + task->address() + " has no stage on its root object");
    // DestroyLevel finds a level only through stageBase, which is not set for this object, so it
    // has to be removed here.
    world()->Destroy(made);
    return;
  }
  stageBase = engine::Ref<ChapStageBase>(stage);
  SetDataStartStage();
}

void LevelManager::OnLevelOpened() {
  // From here on CallCloseFreeGift reacts to the gift panel being closed.
  initLevel = true;
  // Also taken when there is no wallet at all. The clock stopped here runs again through
  // CallShowNotEnoughCoin once the popup is answered. The function does not return early, so the
  // music and the play event follow in this case too.
  if (!CheckCoinBets()) {
    if (AudioManager* audio = AudioManager::Instance()) audio->Stop(AudioManager::PlayingType::LoopedSound);
    world()->time().SetTimeScale(0);
    if (NotEnoughCoins* popup = NotEnoughCoins::Instance.get()) {
      popup->Show();
      engine::Ref<LevelManager> self(this);
      popup->callback = [self](NotEnoughCoins::NumberTypeClick answer) {
        if (self) self->CallShowNotEnoughCoin(answer);
      };
    } else {
      Missing("not-enough-coins popup");
    }
  }
  RunMusic();
  if (FirebasePushEvent* analytics = FirebasePushEvent::intance.get())
    analytics->LogEvent(PlayEvent(modeGame, levelCurrent));
}

void LevelManager::SetDataStartStage() {
  ChapStageBase* stage = stageBase.get();
  if (!stage) {
    engine::Log::Info("LevelManager: no stage to open");
    return;
  }
  // The stage is active and knows its manager before SetDataStart, which comes last so that it
  // begins with the label, the controls and the clock already in place.
  stage->object()->SetActive(true);
  stage->SetLevelManager(this);
  if (controllManager) controllManager->Show();
  if (textLevel) {
    textLevel->object()->SetActive(true);
    textLevel->SetText("Level " + std::to_string(std::min(inforLevel.countLevelCanPlay, levelCurrent)));
  }
  if (controllManager && controllManager->nextAndPrev) controllManager->nextAndPrev->SetDefault();
  else world()->time().SetTimeScale(1);
  stage->SetDataStart();
}

void LevelManager::DestroyLevel() {
  ChapStageBase* stage = stageBase.get();
  // Without a stage nothing below runs, the bets and panels included; NextLevel therefore clears
  // those itself.
  if (!stage) return;
  SetDefaultBets();
  HideQuestAndBets();
  CloseUIOpenning();
  StopLoopedAndEffects();
  // The stage hides the banner at its question; a level left before then must not leave it up.
  if (watchStory) watchStory->Hide();
  if (textLevel) textLevel->object()->SetActive(false);
  if (controllManager) controllManager->Hide();
  if (ButtonSelectManager* buttons = ButtonSelectManager::Instance()) buttons->ReturnAllToPool();
  if (EmojiAndTextManager* bubbles = EmojiAndTextManager::Instance()) bubbles->ReturnAllToPool();
  ResetFlash();
  // The stage cleans up while its object still exists, and only then is the object destroyed.
  // Resetting the reference makes a second DestroyLevel return at once.
  stage->DestroyStage();
  world()->Destroy(stage->object());
  stageBase.reset();
}

void LevelManager::ResetFlash() {
  // A level torn down in the middle of a flash must not leave the screen covered.
  if (FlashPanel* flash = FlashPanel::intance.get()) flash->ResetFlash();
}

void LevelManager::StopLoopedAndEffects() {
  if (AudioManager* audio = AudioManager::Instance()) {
    // Only looped sounds and effects are stopped; the music is left to the next RunMusic.
    audio->Stop(AudioManager::PlayingType::LoopedSound);
    audio->Stop(AudioManager::PlayingType::Effect);
  }
}

// Does not move the level on: LoadLevelSaved opens whatever number is saved, so a new one must be
// in the preferences before this call. That is also why ReplayGame can share it. While a level is
// still being made the panels are closed but the load is ignored.
void LevelManager::NextLevel() {
  SetDefaultBets();
  HideQuestAndBets();
  CloseUIOpenning();
  StopLoopedAndEffects();
  LoadLevelSaved();
}

void LevelManager::ReplayGame() { NextLevel(); }

void LevelManager::RunMusic() {
  std::string track = MusicOfLevel(inforLevel, levelCurrent);
  // A level in none of the lists, such as one stepped past the count, gets the first in-game
  // track.
  if (track.empty()) {
    engine::Log::Info("Khong tim thay Music Level");
    track = DataGame::musicInGame1Sound;
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(track, 0.5f, 0);
}

// ---- question and bets

void LevelManager::SetTextQuest(TypeTextQuest type) {
  // A type other than the two below leaves the text as it was.
  if (!textQuest) return;
  if (type == TypeTextQuest::WhoWon) textQuest->SetText(textWhoWon);
  else if (type == TypeTextQuest::WhoDieFirst) textQuest->SetText(textWhoDieFirst);
}

void LevelManager::ShowQuest() {
  if (questUIAnim) questUIAnim->Play("Show");
}

void LevelManager::HideQuestAndBets() {
  // A panel already hidden is left so: its hide clip would flash it up again.
  for (engine::Animator* panel : {questUIAnim.get(), betsUIAnim.get()})
    if (panel && !panel->IsInState("Hide") && !panel->IsInState("Hidden")) panel->Play("Hide");
}

void LevelManager::ShowBets(bool isSetSelectMin) {
  if (betsUIAnim) betsUIAnim->Play("Show");
  BetButton* first = nullptr;
  for (auto& bet : betButtons) {
    if (!bet) continue;
    // With bets of 50, 100 and 200 in that order and 120 coins, the first two are offered and 50
    // becomes the choice. "Smallest" means first in betButtons, so the list has to be in ascending
    // order.
    const bool covered = WalletCovers(*bet);
    bet->SetOffered(covered);
    if (covered && !first) first = bet.get();
  }
  // Only a wallet below every bet has none covered; the level's own coin check keeps such a
  // wallet from its question, and the smallest bet stands then.
  if (!first && !betButtons.empty()) first = betButtons.front().get();
  // Without isSetSelectMin only the offers are refreshed and the earlier choice stands.
  if (!isSetSelectMin || !first) return;
  first->object()->SetActive(true);
  for (auto& bet : betButtons)
    if (bet) bet->SetSelect(false);
  // Selection is cleared on all buttons before one is set, so at most one is selected, and
  // betSelected is updated along with it.
  first->SetSelect(true);
  betSelected = engine::Ref<BetButton>(first);
}

void LevelManager::HideBetsNotSelect() {
  bool any = false;
  for (auto& bet : betButtons) {
    if (!bet) continue;
    bet->object()->SetActive(bet->isSelected);
    any = any || bet->isSelected;
  }
  // With nothing chosen the first bet is taken, so the label has a button to stand beside.
  if (!any && !betButtons.empty() && betButtons.front()) {
    BetButton* first = betButtons.front().get();
    first->object()->SetActive(true);
    first->SetSelect(true);
    betSelected = engine::Ref<BetButton>(first);
  }
  if (textYouBetOj) {
    textYouBetOj->SetActive(true);
    if (betSelected) PlaceYouBetBeside(*betSelected);
  }
}

void LevelManager::PlaceYouBetBeside(BetButton& bet) {
  auto* label = textYouBetOj->GetComponent<engine::RectTransform>();
  auto* button = bet.object()->GetComponent<engine::RectTransform>();
  if (!label || !button) return;
  engine::Vec3 b[4], l[4];
  button->GetWorldCorners(b);
  label->GetWorldCorners(l);
  const float width = l[2].x - l[0].x;
  // Converts 12 interface units to world units by the label's own scale: a label 200 units wide
  // that measures 100 in the world gives 12 * 100 / 200 = 6. A label of zero width gets no gap,
  // which avoids the division.
  const float gap = label->rect().width > 0 ? 12 * width / label->rect().width : 0;  // 12 interface units
  const engine::Vec3 pivot = label->position();
  // The label's pivot keeps its place within the label's rect.
  const float pivotFromLeft = pivot.x - l[0].x;
  const float pivotFromCentreY = pivot.y - (l[0].y + l[2].y) / 2;
  // Puts the label's right edge one gap left of the button and centres the two vertically. With
  // the button's left edge at 300, gap 6, width 100 and the pivot 50 from the label's left, x is
  // 300 - 6 - 100 + 50 = 244, so the label spans 194 to 294.
  label->SetPosition({b[0].x - gap - width + pivotFromLeft, (b[0].y + b[2].y) / 2 + pivotFromCentreY, pivot.z});
}

void LevelManager::SetDefaultBets() {
  for (auto& bet : betButtons) {
    if (!bet) continue;
    // Undoes what ShowBets and HideBetsNotSelect did to the buttons. betSelected keeps its last
    // value; only the buttons' own marks are reset.
    bet->object()->SetActive(true);
    bet->SetSelect(false);
    bet->SetOffered(true);
  }
  if (textYouBetOj) textYouBetOj->SetActive(false);
}

bool LevelManager::WalletCovers(const BetButton& bet) const {
  const CoinManager* wallet = CoinManager::Instance();
  // A wallet equal to the bet is enough; with no wallet no bet is covered.
  return wallet && wallet->coinCurrent >= bet.valueBet;
}

void LevelManager::OnClickBet(BetButton* betButton) {
  // The wallet is asked again at the click, as it may have changed since ShowBets marked the
  // offers. A click on the chosen bet does nothing, not even a sound.
  if (!betButton || betButton->isSelected || !WalletCovers(*betButton)) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f, 0);
  betSelected = engine::Ref<BetButton>(betButton);
  for (auto& bet : betButtons)
    if (bet) bet->SetSelect(false);
  betButton->SetSelect(true);
}

void LevelManager::ClearQuestionForResult() {
  HideQuestAndBets();
  if (ButtonSelectManager* buttons = ButtonSelectManager::Instance())
    for (ButtonSelect* choice : buttons->GetButtonsSelectActive()) choice->Hide();
}

void LevelManager::CloseUIOpenning() {
  if (victoryPanel && victoryPanel->isOpenning)
    victoryPanel->Hide();
  else if (losePanel && losePanel->isOpenning)
    losePanel->Hide();
}

// ---- checks

bool LevelManager::CheckCoinBets() const {
  const CoinManager* wallet = CoinManager::Instance();
  return wallet && wallet->coinCurrent >= kMinCoinsToPlay;
}

bool LevelManager::CheckShowBackMain() {
  const InforLevel* table = LevelTable(Info(), modeGame);
  const int count = table ? table->countLevelCanPlay : 0;
  // levelCurrent is compared unclamped: with 30 levels, 31 means that none are left. True tells
  // the caller that the menu takes over from the next level.
  if (count < levelCurrent) {
    Show(panelMainMenu.get(), "main menu");
    if (PopupNotification* popup = PopupNotification::Instance.get()) {
      popup->SetValuePopup(NotificationType::Notification, PopupNotification::titleNotification,
                           PopupNotification::textMoreLevelSoon);
      popup->Show();
    }
    return true;
  }
  // Holds at levels 1, 11, 21 and so on of the main story. The side modes are offered only while
  // one of them is unfinished, meaning its saved level is below its count: 9 of 10 is unfinished,
  // 10 of 10 is not.
  if (modeGame != ModeGame::MainGame || (levelCurrent - 1) % 10 != 0) return false;
  const InformationProject& info = Info();
  const std::pair<const char*, int> sides[] = {
      {DataGame::levelLifeStoryCurrent, info.inforLevelsLifeStory.countLevelCanPlay},
      {DataGame::levelLoveStoryCurrent, info.inforLevelsLoveStory.countLevelCanPlay},
      {DataGame::levelPhysicalCurrent, info.inforLevelsPhysical.countLevelCanPlay},
  };
  const bool unfinished = std::any_of(std::begin(sides), std::end(sides),
                                      [](const auto& s) { return Preferences::GetInt(s.first, 1) < s.second; });
  if (!unfinished) return false;
  Show(panelMainMenu.get(), "main menu");
  Show(panelOtherMode.get(), "other-modes panel");
  return true;
}

bool LevelManager::CheckShowRateStar() {
  if (Preferences::GetInt(DataGame::rateUsSuccess, 0) == 1) return false;
  const int played = levelCurrent - 1;
  // Passes for 5, 15, 25 levels played, that is at levelCurrent 6, 16, 26. Multiples of ten are
  // left out, and with them 0, so level 1 never prompts.
  if (played % 5 != 0 || played % 10 == 0) return false;
  Show(panelMainMenu.get(), "main menu");
  if (rateUsPanel)
    rateUsPanel->Show();
  else
    Missing("rating prompt");
  return true;
}

void LevelManager::CallShowNotEnoughCoin(NotEnoughCoins::NumberTypeClick answer) {
  DestroyLevel();
  world()->time().SetTimeScale(1);
  Show(panelMainMenu.get(), "main menu");
  // Opened after the menu; when the player closes it, CallCloseFreeGift looks at the wallet again.
  if (answer == NotEnoughCoins::NumberTypeClick::FreeGiff) Show(PanelFreeGift::instance.get(), "free-gift panel");
}

void LevelManager::CallCloseFreeGift() {
  // A panel closed before a level has opened changes nothing. Otherwise the clock runs again, and
  // the wallet decides: with enough coins the flag is cleared and a standing level goes on, with
  // too few the level is torn down and the menu shown.
  if (!initLevel) return;
  world()->time().SetTimeScale(1);
  if (CheckCoinBets()) {
    initLevel = false;
    return;
  }
  DestroyLevel();
  Show(panelMainMenu.get(), "main menu");
}
