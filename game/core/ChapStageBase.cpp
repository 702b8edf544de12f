/*
 * Carries a stage from its set-up through the question to the result. SetLevelManager has to come
 * before SetDataStart, because the banner and the Play button are reached through the level
 * manager. The step chain is steered by two flags, isRunningStep and isQuesting, and moves on only
 * when both are false: opening the question holds it, and Play releases it. ShowEnd then starts
 * the delayed result check, which reads the picks from buttonSelects and the bet from the level
 * manager. Timed work is kept in sequenceList so that teardown can cancel it in one pass.
 */
#include "game/core/ChapStageBase.h"

#include <algorithm>
#include <utility>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Preferences.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/ButtonSelectManager.h"
#include "game/core/HandGuide.h"
#include "game/core/LevelManager.h"
#include "game/core/WatchStoryScript.h"
#include "game/services/AdsManager.h"
#include "game/services/FirebasePushEvent.h"
#include "game/ui/LosePanel.h"
#include "game/ui/VictoryPanel.h"

STORYBET_REGISTER_COMPONENT(ChapStageBase, "ChapStageBase")

namespace {

/// "{0}" ... "{2}" of an event format replaced by the given values.
std::string FormatEvent(std::string format, const std::vector<std::string>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string key = "{" + std::to_string(i) + "}";
    // The search resumes after the inserted text, so a value that contains its own key cannot loop
    // forever. With values {"A", "7"}, "x_{0}_{1}" becomes "x_A_{1}" and then "x_A_7".
    for (size_t at = format.find(key); at != std::string::npos; at = format.find(key, at + values[i].size()))
      format.replace(at, key.size(), values[i]);
  }
  return format;
}

void LogEvent(const std::string& text) {
  if (FirebasePushEvent* analytics = FirebasePushEvent::intance.get()) analytics->LogEvent(text);
}

void PlayButtonSound() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f, 0);
}

/// The ads manager decides whether an interstitial shows before `continuation`; without one the
/// continuation runs at once.
void ShowInterstitial(int level, ModeGame mode, std::function<void()> continuation) {
  if (AdsManager* ads = AdsManager::instant.get()) {
    // Ownership of the continuation passes to the ads manager here, so from this point the result
    // panel waits on that manager to run it.
    ads->ShowInterstitial(level, mode, std::move(continuation));
    return;
  }
  engine::Log::Info("ChapStageBase: no ads manager; no interstitial after level " + std::to_string(level));
  if (continuation) continuation();
}

}  // namespace

// ---- creation

void ChapStageBase::OnCreate() { cameraGame = engine::Ref<engine::Camera>(engine::Camera::main(*world())); }

void ChapStageBase::OnStart() {}

// Repeats part of DestroyStage for a stage destroyed without it. Running both is harmless: the
// first pass leaves an empty list and a zero listener id.
void ChapStageBase::OnDestroy() {
  KillAllSequences();
  UnbindPlayButton();
}

void ChapStageBase::SetLevelManager(LevelManager* manager) {
  levelManager = engine::Ref<LevelManager>(manager);
  if (manager && manager->playUIAnim) manager->playUIAnim->Play("Idle");
}

void ChapStageBase::SetDataStart() {
  buttonSelects.clear();
  if (ButtonSelectManager* manager = ButtonSelectManager::Instance())
    for (ButtonSelect* button : manager->GetButtonsSelectActive()) {
      // Stored before the clickable area is checked, so a choice without one still takes part in
      // showing, hiding and the result check.
      buttonSelects.emplace_back(button);
      if (!button->buttonSelect) continue;
      // The handler holds a Ref instead of the raw pointer, so a click that arrives after the
      // choice is destroyed does nothing.
      engine::Ref<ButtonSelect> which(button);
      button->buttonSelect->onClick.AddListener(*this, [this, which] {
        if (which) OnClickButtonSelect(which.get());
      });
    }
  if (levelManager && levelManager->watchStory) levelManager->watchStory->Show();
  BindPlayButton();
}

void ChapStageBase::BindPlayButton() {
  // Dropping the earlier handler first keeps a repeated bind from running OnClickPlay twice for
  // one tap.
  UnbindPlayButton();
  if (!levelManager || !levelManager->buttonPlay) return;
  playListener_ = levelManager->buttonPlay->onClick.AddListener(*this, [this] { OnClickPlay(); });
}

void ChapStageBase::UnbindPlayButton() {
  // Zero means no handler is bound. The id belongs to the button it came from, so levelManager
  // must not be replaced while a handler is bound.
  if (playListener_ != 0 && levelManager && levelManager->buttonPlay)
    levelManager->buttonPlay->onClick.RemoveListener(playListener_);
  playListener_ = 0;
}

// ---- sequences

engine::Sequence ChapStageBase::GetSequence() {
  // Finished sequences are dropped here so that a long story does not keep every one it made.
  std::erase_if(sequenceList, [](const engine::Sequence& s) { return !s.IsActive(); });
  engine::Sequence s = engine::Tweens::Sequence(*this);
  sequenceList.push_back(s);
  return s;
}

void ChapStageBase::KillAllSequences() {
  std::vector<engine::Sequence> all;
  // The list is emptied before the first kill, so a GetSequence call made during the loop would
  // add to the fresh list and not disturb the iteration.
  all.swap(sequenceList);
  for (auto& s : all) s.Kill(false);
}

engine::Sequence ChapStageBase::After(float seconds, std::function<void()> callback) {
  return GetSequence().AppendInterval(seconds).AppendCallback(std::move(callback));
}

// ---- the stage vocabulary

void ChapStageBase::Effect(const char* sound, EffectPlay how) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(sound, how.volume, how.delay);
}

engine::Ref<AudioPlayer> ChapStageBase::Loop(const char* sound, LoopPlay how) {
  AudioManager* audio = AudioManager::Instance();
  return engine::Ref<AudioPlayer>(audio ? audio->PlayLooppedSound(sound, how.volume, how.delay) : nullptr);
}

void ChapStageBase::KeepLoop(engine::Ref<AudioPlayer>& kept, const char* sound, LoopPlay how) {
  // UnPause acts only on a paused player, so a kept loop that is already playing carries on and no
  // second one starts over it.
  if (kept) ResumeSound(kept);
  else kept = Loop(sound, how);
}

void ChapStageBase::StopLoops() {
  if (AudioManager* audio = AudioManager::Instance()) audio->Stop(AudioManager::PlayingType::LoopedSound);
}

void ChapStageBase::PauseSound(const engine::Ref<AudioPlayer>& player) {
  if (player) player->Pause();
}

void ChapStageBase::ResumeSound(const engine::Ref<AudioPlayer>& player) {
  if (player) player->UnPause();
}

void ChapStageBase::StopSound(const engine::Ref<AudioPlayer>& player) {
  if (player) player->Stop();
}

void ChapStageBase::Face(engine::Component& who, Side side) {
  // Overwrites the whole scale, so a character scaled (2, 2, 1) becomes (-1, 1, 1) when faced
  // left. Mirror keeps the size and would give (-2, 2, 1); calling it twice restores the original.
  who.transform().SetLocalScale({side == Side::Right ? 1.f : -1.f, 1, 1});
}

void ChapStageBase::Mirror(engine::Component& who) {
  engine::Vec3 s = who.transform().localScale();
  s.x = -s.x;
  who.transform().SetLocalScale(s);
}

// ---- the step chain

engine::detail::WaitAwaiter ChapStageBase::WaitForNextStep() {
  auto next = [this] { return !isRunningStep && !isQuesting; };
  return engine::WaitUntil(next);
}

std::function<void()> ChapStageBase::EndStep() {
  return [this] { isRunningStep = false; };
}

void ChapStageBase::QuestionStep() {
  // Both flags change within one call, so the waiting chain never sees them both false in between.
  // isQuesting must also be set for taps on the choices to count.
  isRunningStep = false;
  isQuesting = true;
  ShowQuestBetsButtonSelect();
}

// ---- the question

void ChapStageBase::ShowButtonSelect(bool haveHandGuide) {
  if (levelManager && levelManager->watchStory) levelManager->watchStory->Hide();
  AudioManager* audio = AudioManager::Instance();
  if (audio) audio->Pause(AudioManager::PlayingType::Music);
  // The player is kept so that OnClickPlay can cut the question sound short before the music
  // resumes.
  if (audio && levelManager)
    soundAnswer = engine::Ref<AudioPlayer>(
        audio->PlayAudio(levelManager->audioShowQuest, AudioManager::PlayingType::Effect, 0.8f, 0));
  std::vector<engine::Vec2> positions;
  for (auto& button : buttonSelects) {
    if (!button) continue;
    button->Show();
    const engine::Vec3 p = button->transform().position();
    positions.push_back({p.x, p.y});
  }
  if (haveHandGuide)
    if (HandGuide* hand = HandGuide::instance.get()) hand->SetupShowHandGuide(positions, 0.3f, 0.85f);
}

void ChapStageBase::ShowQuestBetsButtonSelect() {
  ShowButtonSelect(true);
  if (levelManager) {
    levelManager->ShowQuest();
    levelManager->ShowBets(true);
  }
}

void ChapStageBase::ShowButtonSelect(ButtonSelect* buttonSelect) {
  // Hiding everything first also serves a null argument: no choice stays shown, and the hand guide
  // is left as it was.
  for (auto& button : buttonSelects)
    if (button) button->Hide();
  if (!buttonSelect) return;
  buttonSelect->Show();
  const engine::Vec3 p = buttonSelect->transform().position();
  if (HandGuide* hand = HandGuide::instance.get()) hand->SetupShowHandGuide({{p.x, p.y}}, 0.3f, 0.85f);
}

void ChapStageBase::OnClickButtonSelect(ButtonSelect* buttonSelect) {
  if (!isQuesting || !buttonSelect) return;
  PlayButtonSound();
  // Clearing every pick before setting the new one keeps at most one choice selected, which the
  // result check relies on. Tapping the selected choice again leaves it selected.
  for (auto& button : buttonSelects)
    if (button) button->SetSelected(false);
  buttonSelect->SetSelected(true);
  // The tutorial leads its own hints after a choice.
  const bool tutorial = levelManager && levelManager->modeGame == ModeGame::MainGame && levelManager->levelCurrent == 1;
  if (tutorial) return;
  if (levelManager && levelManager->playUIAnim) levelManager->playUIAnim->Play("Show");
  if (HandGuide* hand = HandGuide::instance.get()) hand->StopShowHandGuide();
}

void ChapStageBase::OnClickPlay() {
  PlayButtonSound();
  // Cleared before the level manager is checked, so the step chain is released even when there is
  // none.
  isQuesting = false;
  if (!levelManager) return;
  if (levelManager->playUIAnim) levelManager->playUIAnim->Play("Hide");
  levelManager->HideBetsNotSelect();
  if (soundAnswer) soundAnswer->Stop();
  if (AudioManager* audio = AudioManager::Instance()) audio->UnPause(AudioManager::PlayingType::Music);
  // A bet of 0 in the event means that none was selected.
  const int bet = levelManager->betSelected ? levelManager->betSelected->valueBet : 0;
  LogEvent(FormatEvent(DataGame::fbBetLevel, {ModeGameName(levelManager->modeGame),
                                              std::to_string(levelManager->levelCurrent), std::to_string(bet)}));
}

// ---- the end

void ChapStageBase::ShowEnd() {
  if (isShowEnd) return;
  isShowEnd = true;
  // The delay is an owned sequence, so a stage torn down during it never reaches the result check.
  // Clearing isRunningStep lets a chain parked past its last step advance, with isEnding already
  // set.
  GetSequence().AppendInterval(timeDelayShowEnd).AppendCallback([this] {
    isEnding = true;
    isRunningStep = false;
    CheckResult();
  });
}

void ChapStageBase::CheckResult() {
  // Only a choice that is both correct and selected wins. An empty list, no pick or a destroyed
  // choice all count as a loss.
  const bool win = std::any_of(buttonSelects.begin(), buttonSelects.end(),
                               [](const engine::Ref<ButtonSelect>& b) { return b && b->IsResultCorrect(); });
  if (AudioManager* audio = AudioManager::Instance()) {
    audio->Stop(AudioManager::PlayingType::Music);
    audio->Stop(AudioManager::PlayingType::LoopedSound);
  }
  LevelManager* manager = levelManager.get();
  if (!manager) {
    engine::Log::Info("ChapStageBase: result check without a level manager");
    return;
  }
  // The level advances on a loss as well as on a win. It is saved before the interstitial, so
  // quitting during the ad keeps the progress; a mode without a preference key is not saved.
  manager->levelCurrent += 1;
  if (const char* key = LevelManager::LevelPreferenceKey(manager->modeGame)) {
    engine::Preferences::SetInt(key, manager->levelCurrent);
    engine::Preferences::Save();
  }
  world()->time().SetTimeScale(1);

  // Undoes the increment above for reporting: after level 5, levelCurrent is 6 while the ad call
  // and the event still get 5.
  const int played = manager->levelCurrent - 1;
  const ModeGame mode = manager->modeGame;
  // The bet is read now: a stage that ends before its question has none, and then no coins move.
  const bool hasBet = static_cast<bool>(manager->betSelected);
  const int bet = hasBet ? manager->betSelected->valueBet : 0;
  // The continuation may run long after this call, when the stage is already gone, so it captures
  // values and a Ref to the manager but never `this`.
  auto continuation = [win, played, mode, hasBet, bet, managerRef = engine::Ref<LevelManager>(manager)] {
    VictoryPanel* victory = managerRef ? managerRef->victoryPanel.get() : nullptr;
    LosePanel* lose = managerRef ? managerRef->losePanel.get() : nullptr;
    // At most one panel opens. With a bet of 50, a win hands 50 to the victory panel and a loss
    // hands 50 to the lose panel, in both cases before Show.
    if (!hasBet) {
      engine::Log::Info("ChapStageBase: level " + std::to_string(played) + " ended with no bet selected; no coins move");
    } else if (win && victory) {
      victory->SetCoinGeted(bet);
      victory->Show();
    } else if (!win && lose) {
      lose->SetCoinDeport(bet);
      lose->Show();
    } else {
      engine::Log::Info(std::string("ChapStageBase: no ") + (win ? "victory" : "lose") + " panel in the scene for a bet of " +
                        std::to_string(bet));
    }
    // Placed after the branches, so the sound and the event go out even when no panel was shown.
    if (AudioManager* audio = AudioManager::Instance())
      audio->PlayEffect(win ? DataGame::winSound : DataGame::loseSound, 1.0f, 0);
    LogEvent(FormatEvent(win ? DataGame::fbWinLevel : DataGame::fbFailLevel,
                         {ModeGameName(mode), std::to_string(played)}));
  };
  ShowInterstitial(played, mode, continuation);
}

// ---- teardown

void ChapStageBase::DestroyStage() {
  // Sequences go first, so none of their callbacks can act on a stage that is half torn down.
  KillAllSequences();
  if (HandGuide* hand = HandGuide::instance.get()) hand->StopShowHandGuide();
  UnbindPlayButton();
  if (engine::Camera* camera = cameraGame.get()) {
    // Detached before the stage's object is destroyed, since a camera parented under it would be
    // destroyed too. The position is set afterwards, when no parent can offset it.
    camera->object()->SetParent(nullptr, true);
    camera->transform().SetPosition({0, 0, -10});
  }
}
