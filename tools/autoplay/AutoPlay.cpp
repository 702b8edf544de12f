#include "tools/autoplay/AutoPlay.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <typeindex>

#include "engine/app/Application.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/DeferredSaves.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSinks.h"
#include "engine/render/Screen.h"
#include "engine/sdk/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/CharacterBase.h"
#include "game/actors/CharacterDeathNotice.h"
#include "game/core/ButtonSelect.h"
#include "game/core/ChapStageBase.h"
#include "game/core/DataGame.h"
#include "game/core/GameStartup.h"
#include "game/core/InforLevel.h"
#include "game/core/InformationProject.h"
#include "game/core/LevelManager.h"
#include "game/core/LoadingManager.h"
#include "game/ui/CoinManager.h"
#include "game/ui/PopupBase.h"
#include "tools/autoplay/Storyboard.h"

namespace fs = std::filesystem;

namespace autoplay {

namespace {

/// Taps on a choice, a bet or Play the stage is not ready for yet, at most (kSettleSeconds apart).
constexpr int kTapAttempts = 10;
/// Seconds allowed to start-up, to a tap's effect and to the coins after Next.
constexpr double kShortWait = 20;

/// The field of `host` holding `target` ("name" or "name[i]"), or "" when none does. Found by
/// giving the object a name no scene uses for the moment the host's fields are written out, so two
/// objects of the same name are told apart.
std::string FieldHolding(engine::Component* host, engine::Object* target) {
  const engine::TypeInfo* info = host ? engine::Registry::Instance().Find(std::type_index(typeid(*host))) : nullptr;
  if (!info || !target) return "";
  const std::string name = target->name();
  const std::string token = "\x01autoplay-target\x01";
  target->SetName(token);
  std::string found;
  const void* self = info->cast(host);
  for (const engine::FieldDesc& f : info->fields()) {
    const engine::Json v = f.write(self);
    if (v.is_string() && v.get<std::string>() == token) found = f.name;
    if (v.is_array())
      for (size_t i = 0; i < v.size() && found.empty(); ++i)
        if (v[i].is_string() && v[i].get<std::string>() == token) found = f.name + "[" + std::to_string(i) + "]";
    if (!found.empty()) break;
  }
  target->SetName(name);
  return found;
}

/// A character's name in a report: the stage field holding it, else its object's name.
std::string CharacterName(engine::Component* stage, engine::Object* character) {
  const std::string field = FieldHolding(stage, character);
  return field.empty() && character ? character->name() : field;
}

/// The result panels are the popups with a Next button field.
constexpr const char* kNextButtonField = "buttonNextLevel";

bool IsResultPanel(const PopupBase& popup) {
  const engine::TypeInfo* info = engine::Registry::Instance().Find(std::type_index(typeid(popup)));
  return info && info->FindField(kNextButtonField);
}

std::vector<std::string> EventsFrom(size_t first) {
  std::vector<std::string> out;
  std::ifstream in(engine::Analytics::SinkFile());
  std::string line;
  for (size_t i = 0; std::getline(in, line); ++i) {
    if (i < first) continue;
    if (auto j = nlohmann::json::parse(line, nullptr, false); j.is_object() && j["event"].is_string())
      out.push_back(j["event"].get<std::string>());
  }
  return out;
}

size_t EventCount() {
  std::ifstream in(engine::Analytics::SinkFile());
  size_t n = 0;
  std::string line;
  while (std::getline(in, line)) ++n;
  return n;
}

/// The process-wide switches a play sets, put back when it ends. The data folder and the
/// preferences stay bound to the play's (removed) copy: a caller that goes on using them binds its
/// own, since asking for the previous ones would create the default data folder.
struct GlobalsGuard {
  ~GlobalsGuard() {
    engine::DeferredSaves::Flush();
    engine::Log::SetFile("");
    engine::Screen::ResetSize();
    engine::Analytics::Reset();
  }
};

class Driver {
 public:
  explicit Driver(const PlayRequest& request) : req_(request) {}
  ~Driver() {
    if (listener_) CharacterDeathNotice::RemoveListener(listener_);
  }

  PlayReport Run() { return Timed([this] { RunPlay(); }); }
  PlayReport RunOpened(engine::Application& app) {
    host_ = &app;
    stopAtResult_ = true;
    return Timed([this] {
      const size_t firstEvent = Listen();
      BeginStage(LevelManager::instance ? LevelManager::instance->StageBase() : nullptr);
      Finish(firstEvent);
      CharacterDeathNotice::RemoveListener(listener_);
      listener_ = 0;
      staging_.reset();
      board_.reset();
    });
  }

 private:
  PlayReport Timed(const std::function<void()>& play) {
    const auto wallStart = std::chrono::steady_clock::now();
    report_.mode = req_.mode;
    report_.level = req_.level;
    report_.address = LevelAddress(req_.mode, req_.level);
    play();
    if (!report_.error.empty()) report_.result = "error";
    report_.frames = frames_;
    report_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return report_;
  }

  void RunPlay() {
    if (report_.address.empty()) return Fail("level " + std::to_string(req_.level) + " is not a level of " +
                                             ModeGameName(req_.mode));
    if (!req_.dataDir.empty() && !fs::is_directory(req_.dataDir))
      return Fail("the data folder " + req_.dataDir.string() + " does not exist");
    std::error_code ec;
    const fs::path copy = fs::temp_directory_path() /
                          ("storybet-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()));
    fs::remove_all(copy, ec);
    fs::create_directories(copy, ec);
    if (!req_.dataDir.empty())
      fs::copy(req_.dataDir, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) Fail("cannot copy the data folder " + req_.dataDir.string() + " to " + copy.string() + ": " + ec.message());
    else PlayInCopy(copy);
    fs::remove_all(copy, ec);
  }

  void PlayInCopy(const fs::path& copy) {
    GlobalsGuard guard;
    engine::Paths::SetDataDir(copy);
    engine::Log::SetFile((copy / "log.txt").string());
    engine::Preferences::Open(copy / "prefs.json");
    engine::Analytics::Reset();
    engine::Screen::SetSize(kShotWidth, kShotHeight);
    PlayIn();
    if (listener_) CharacterDeathNotice::RemoveListener(listener_);
    listener_ = 0;
    staging_.reset();
    board_.reset();
    app_.reset();  // the world's end may still save into the copy
  }

  void PlayIn() {
    engine::Options options;
    options.headless = true;
    options.seed = req_.seed;
    options.frameSeconds = 1.0f / static_cast<float>(std::max(1, req_.fps));
    app_ = std::make_unique<engine::Application>(options);
    host_ = app_.get();
    std::string error;
    if (!app_->Init(error) || !GameStartup::Start(*app_, error)) return Fail(error);

    // Start-up: the game scene's first frames, and any level it opens by itself.
    Frames(2);
    if (!StepUntil([] {
          LevelManager* lm = LevelManager::instance.get();
          const bool loading = lm && lm->loadingTask() && !lm->loadingTask()->IsDone();
          return !loading && !(LoadingManager::instance && LoadingManager::instance->IsLoading());
        }, kShortWait))
      return Fail("start-up did not settle");
    LevelManager* levels = LevelManager::instance.get();
    if (!levels) return Fail("the game scene has no level manager");

    // The menu's way into a level: its panel closes, the mode is set, its level written and loaded.
    Frames(2);  // a menu opens as the start-up screen closes
    std::vector<engine::Ref<PopupBase>> closing;
    for (PopupBase* popup : world().FindObjectsOfType<PopupBase>())
      if (popup->isOpenning && popup->AcceptsAnswer()) {
        popup->Hide();
        closing.emplace_back(popup);
      }
    StepUntil([&] {
      return std::none_of(closing.begin(), closing.end(), [](const engine::Ref<PopupBase>& p) { return p && p->isOpenning; });
    }, kShortWait);
    const size_t firstEvent = Listen();
    levels->SetModeGame(req_.mode);
    engine::Preferences::SetInt(LevelManager::LevelPreferenceKey(req_.mode), req_.level);
    engine::Preferences::Save();
    levels->LoadLevelSaved();
    std::shared_ptr<engine::LoadTask> task = levels->loadingTask();
    if (!task) return Fail("the level manager did not load " + report_.address);
    StepUntil([&] { return task->IsDone(); }, kShortWait);
    if (!task->result()) {
      std::string why = task->IsDone() ? "" : " in time";
      for (auto& e : task->errors()) why += "; " + e;
      return Fail("the level scene " + report_.address + " did not load" + why);
    }
    BeginStage(levels->StageBase());
    Finish(firstEvent);
  }

  /// The level's clock, and the watchers of its story, start with its stage.
  void BeginStage(ChapStageBase* stage) {
    stageStart_ = world().time().time;
    stageStartUnscaled_ = world().time().unscaledTime;
    played_ = engine::Ref<ChapStageBase>(stage);
    if (req_.stagingCheck)
      staging_ = std::make_unique<StagingCheck>([this](engine::Object* o) { return CharacterName(played_.get(), o); });
    if (!req_.storyboardDir.empty() || !req_.framesDir.empty())
      board_ = std::make_unique<Storyboard>(req_.storyboardDir, req_.framesDir, req_.storyEverySeconds);
  }

  /// The coins before the level and its deaths from now on; the analytics events so far.
  size_t Listen() {
    report_.coinsBefore = Coins();
    listener_ = CharacterDeathNotice::AddListener([this](const CharacterDeathNotice::Death& d) { OnDeath(d); });
    return EventCount();
  }

  /// From the loaded level to the coins after Next; the report's last fields are filled whatever
  /// the outcome.
  void Finish(size_t firstEvent) {
    Story();
    watchDone_ = true;
    if (staging_) report_.staging = staging_->Finish();
    if (board_) WriteStoryboard();
    report_.events = EventsFrom(firstEvent);
    engine::DeferredSaves::Flush();
    report_.coinsAfter = Coins();
    report_.savedLevel = engine::Preferences::GetInt(LevelManager::LevelPreferenceKey(req_.mode), 0);
  }

  void Story() {
    LevelManager* levels = LevelManager::instance.get();
    auto stage = [] { return LevelManager::instance ? LevelManager::instance->StageBase() : nullptr; };
    const double limit = req_.timeoutSeconds;
    if (!StepUntil([&] { return stage() && stage()->isQuesting; }, limit - Since(stageStartUnscaled_))) {
      report_.result = "timeout";
      return;
    }
    report_.questionTime = world().time().time - stageStart_;
    StepFor(kSettleSeconds);
    ChapStageBase* s = stage();
    if (!s) return Fail("the stage went away at its question");
    if (levels->textQuest) report_.question = levels->textQuest->text;
    ButtonSelect* picked = nullptr;
    for (auto& b : s->buttonSelects) {
      if (!b) continue;
      const std::string field = CharacterName(s, b->targetFollow.get());
      report_.choices.push_back({field, b->isCorrect});
      const bool shown = b->buttonSelect && b->buttonSelect->object()->activeInHierarchy();
      const bool wanted = req_.rule == PickRule::Correct ? b->isCorrect
                          : req_.rule == PickRule::Wrong ? !b->isCorrect && shown
                                                         : req_.pick.empty() || req_.pick == field;
      if (!picked && wanted) {
        picked = b.get();
        report_.pick = field;
      }
    }
    // A level that shows only its right choice (the tutorial) is played with that one.
    for (auto& b : s->buttonSelects)
      if (!picked && req_.rule == PickRule::Wrong && b && b->isCorrect) {
        picked = b.get();
        report_.pick = CharacterName(s, b->targetFollow.get());
      }
    Shot(std::string(ModeGameName(req_.mode)) + "-" + std::to_string(req_.level) + "-question.png");
    if (!picked) {
      std::string names;
      for (auto& c : report_.choices) names += (names.empty() ? "" : ", ") + c.field;
      return Fail("no choice '" + req_.pick + "' in " + report_.address + " (choices: " + names + ")");
    }
    const int playedLevel = levels->levelCurrent;

    // The pick, the bet and Play, each tapped where the player sees it.
    if (!picked->buttonSelect) return Fail("the choice " + report_.pick + " has no clickable area");
    engine::Camera* camera = engine::Camera::main(world());
    if (!camera) return Fail("the game scene has no main camera");
    // A stage may open the round's taps one after another (the tutorial): a tap it is not ready
    // for yet is repeated, as a player would, until the next part of the round shows.
    auto shown = [](const engine::Ref<engine::Animator>& anim) {
      return !anim || anim->IsInState("Show") || anim->IsInState("Shown");
    };
    engine::Ref<ButtonSelect> choice(picked);
    for (int attempt = 0; attempt < kTapAttempts && choice && choice->buttonSelect; ++attempt) {
      if (attempt > 0) StepFor(kSettleSeconds);
      const engine::Vec3 area = choice->buttonSelect->object()->GetComponent<engine::RectTransform>()->worldCenter();
      TapAt(camera->WorldToScreenPoint(area));
      if (choice && choice->isSelected && shown(levels->betsUIAnim)) break;
    }
    if (!choice || !choice->isSelected) return Fail("the tap on the choice " + report_.pick + " was not taken");
    if (req_.betIndex < 0 || req_.betIndex >= static_cast<int>(levels->betButtons.size()) ||
        !levels->betButtons[req_.betIndex])
      return Fail("no bet button " + std::to_string(req_.betIndex) + " (the level has " +
                  std::to_string(levels->betButtons.size()) + ")");
    for (int attempt = 0; attempt < kTapAttempts && levels->betButtons[req_.betIndex]; ++attempt) {
      if (attempt > 0) StepFor(kSettleSeconds);
      TapOn(levels->betButtons[req_.betIndex]->object());
      if (shown(levels->playUIAnim)) break;
    }
    if (levels->betSelected) report_.bet = levels->betSelected->valueBet;
    if (!levels->buttonPlay) return Fail("the game scene has no Play button");
    // Play may still be showing after the bet: tap again until the question closes.
    for (int attempt = 0; attempt < kTapAttempts && stage() && stage()->isQuesting; ++attempt) {
      TapOn(levels->buttonPlay->object());
      StepUntil([&] { return !stage() || !stage()->isQuesting; }, kSettleSeconds);
    }
    if (playTime_ < 0) return Fail("Play did not close the question of " + report_.address);
    report_.playTime = playTime_ - stageStart_;

    // The result check moves the level on.
    const double playUnscaled = world().time().unscaledTime;
    if (!StepUntil([&] { return levels->levelCurrent != playedLevel; }, limit - Since(playUnscaled))) {
      report_.result = "timeout";
      return;
    }
    report_.resultTime = world().time().time - stageStart_;
    watchDone_ = true;  // the result panel covers the level from here
    bool win = false;
    for (auto& b : s->buttonSelects)
      if (b && b->IsResultCorrect()) win = true;
    report_.result = win ? "win" : "lose";
    AwaitResultAnnounced(win, playedLevel);
    engine::Ref<PopupBase> panel(OpenResultPanel());
    if (panel) StepFor(panel->AnimationLength("Show"));
    if (board_) board_->CaptureMoment(world(), world().time().time - stageStart_, "result");
    Shot(std::string(ModeGameName(req_.mode)) + "-" + std::to_string(req_.level) + "-" + report_.pick + "-result.png");
    if (panel && !stopAtResult_) NextAndCoins(*panel, engine::Ref<ChapStageBase>(s));
  }

  PopupBase* OpenResultPanel() {
    for (PopupBase* popup : world().FindObjectsOfType<PopupBase>())
      if (popup->isOpenning && popup->AcceptsAnswer() && IsResultPanel(*popup)) return popup;
    return nullptr;
  }

  /// Next on the result panel, then the coins fly or go, the panel closes and the level goes.
  void NextAndCoins(PopupBase& panel, engine::Ref<ChapStageBase> played) {
    engine::Button* next = nullptr;
    for (engine::Button* button : world().FindObjectsOfType<engine::Button>())
      if (FieldHolding(&panel, button->object()) == kNextButtonField) next = button;
    if (!next) return Fail("the result panel shows no Next button");
    engine::Ref<PopupBase> open(&panel);
    TapOn(next->object());
    report_.nextTapped = true;
    StepUntil([&] { return (!open || !open->isOpenning) && (!played || !LevelManager::instance ||
                                                           LevelManager::instance->StageBase() != played.get()); },
              kShortWait);
    StepFor(kSettleSeconds);
  }

  /// The result is shown once its analytics event is out (after any interstitial).
  void AwaitResultAnnounced(bool win, int playedLevel) {
    const std::string event = std::string(win ? "WIN_" : "FAIL_") + ModeGameName(req_.mode) + "_LEVEL_" +
                              std::to_string(playedLevel);
    const size_t from = EventCount() > 0 ? EventCount() - 1 : 0;
    StepUntil([&] {
      if (frames_ % 10 != 0) return false;
      for (auto& e : EventsFrom(from))
        if (e == event) return true;
      return false;
    }, kShortWait);
    StepFor(kSettleSeconds);
  }

  void OnDeath(const CharacterDeathNotice::Death& d) {
    ChapStageBase* stage = LevelManager::instance ? LevelManager::instance->StageBase() : nullptr;
    // Only the played level's: after Next the following level opens and its story starts.
    if (!played_ || stage != played_.get()) return;
    Death death;
    // A physics figure's notice may come from its body's object: the character names it.
    engine::Object* who = d.character ? d.character->object() : d.object.get();
    death.field = who ? CharacterName(stage, who) : d.name;
    death.time = d.time - stageStart_;
    death.afterPlay = playTime_ >= 0 && d.time >= playTime_;
    report_.deaths.push_back(death);
    if (!watching_ || watchDone_) return;
    if (staging_ && who) staging_->ObserveDeath(world(), who, death.time);
    if (board_) pendingMoments_.push_back("death: " + death.field);
  }

  /// What the player sees of the played level this frame, from the loading screen closing to the
  /// result: the staging check and the storyboard.
  void Watch() {
    if (watchDone_ || !played_ || (!staging_ && !board_)) return;
    if (!watching_) {
      if (LoadingManager::instance && LoadingManager::instance->IsLoading()) return;
      watching_ = true;
    }
    const double t = world().time().time - stageStart_;
    if (staging_) staging_->Observe(world(), t, played_->isQuesting);
    if (!board_) return;
    for (const std::string& label : pendingMoments_) board_->CaptureMoment(world(), t, label);
    pendingMoments_.clear();
    if (board_->Due(t))
      board_->Capture(world(), t, played_->isQuesting ? "question" : playTime_ >= 0 ? "after Play" : "story");
  }

  void WriteStoryboard() {
    const std::string prefix = std::string(ModeGameName(req_.mode)) + "-" + std::to_string(req_.level) + "-" +
                               (report_.pick.empty() ? "none" : report_.pick);
    std::string title = std::string(ModeGameName(req_.mode)) + " " + std::to_string(req_.level) + "   pick " +
                        (report_.pick.empty() ? "-" : report_.pick) + "   " + report_.result;
    char times[96];
    std::snprintf(times, sizeof times, "   question %.2f s   Play %.2f s   result %.2f s", report_.questionTime,
                  report_.playTime, report_.resultTime);
    std::string error;
    if (!board_->Write(prefix, title + times, error)) engine::Log::Error("autoplay: storyboard: " + error);
  }

  int Coins() const {
    if (CoinManager* wallet = CoinManager::Instance()) return wallet->coinCurrent;
    return engine::Preferences::GetInt(DataGame::coinTotal, 0);
  }

  engine::World& world() { return host_->world(); }
  double Since(double unscaled) { return world().time().unscaledTime - unscaled; }

  void Frame() {
    ChapStageBase* stage = LevelManager::instance ? LevelManager::instance->StageBase() : nullptr;
    const bool questing = stage && stage->isQuesting;
    host_->Frame();
    ++frames_;
    stage = LevelManager::instance ? LevelManager::instance->StageBase() : nullptr;
    if (questing && playTime_ < 0 && stage && !stage->isQuesting) playTime_ = world().time().time;
    Watch();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void StepFor(double seconds) { Frames(static_cast<int>(std::ceil(seconds * req_.fps - 1e-6))); }
  /// Frames until `done` holds or `limit` simulated seconds have passed; whether it holds.
  bool StepUntil(const std::function<bool()>& done, double limit) {
    const double start = world().time().unscaledTime;
    while (!done()) {
      if (world().time().unscaledTime - start >= limit) return false;
      Frame();
    }
    return true;
  }
  void TapAt(engine::Vec3 screen) {
    world().System<engine::InputSystem>().scripted().Tap({screen.x, screen.y});
    StepFor(kSettleSeconds);
  }
  void TapOn(engine::Object* element) {
    if (auto* rect = element ? element->GetComponent<engine::RectTransform>() : nullptr) TapAt(rect->worldCenter());
  }
  void Shot(const std::string& name) {
    if (req_.shotsDir.empty()) return;
    std::error_code ec;
    fs::create_directories(req_.shotsDir, ec);
    engine::OffscreenRenderer offscreen(kShotWidth, kShotHeight);
    std::string error;
    if (!offscreen.Render(world()).SavePng(req_.shotsDir / name, error))
      engine::Log::Error("autoplay: screenshot " + (req_.shotsDir / name).string() + " failed: " + error);
  }
  void Fail(const std::string& why) {
    if (report_.error.empty()) report_.error = why;
  }
  static int& Counter() {
    static int n = 0;
    return n;
  }

  PlayRequest req_;
  PlayReport report_;
  std::unique_ptr<engine::Application> app_;
  /// The application played in: app_, or the caller's.
  engine::Application* host_ = nullptr;
  bool stopAtResult_ = false;
  int listener_ = 0;
  long long frames_ = 0;
  double stageStart_ = 0;
  double stageStartUnscaled_ = 0;
  double playTime_ = -1;
  /// The level played, once loaded.
  engine::Ref<ChapStageBase> played_;
  std::unique_ptr<StagingCheck> staging_;
  std::unique_ptr<Storyboard> board_;
  /// The loading screen has closed on the played level; the result has come.
  bool watching_ = false, watchDone_ = false;
  /// Storyboard moments noticed during a frame, taken once it is drawn.
  std::vector<std::string> pendingMoments_;
};

}  // namespace

const Death* PlayReport::FirstDeathAfterPlay() const {
  for (auto& d : deaths)
    if (d.afterPlay) return &d;
  return nullptr;
}

std::string PlayReport::CorrectChoice() const {
  for (auto& c : choices)
    if (c.correct) return c.field;
  return "";
}

nlohmann::json PlayReport::ToJson() const {
  nlohmann::json j;
  j["mode"] = ModeGameName(mode);
  j["level"] = level;
  j["address"] = address;
  j["question"] = question;
  j["choices"] = nlohmann::json::array();
  for (auto& c : choices) j["choices"].push_back({{"field", c.field}, {"correct", c.correct}});
  j["pick"] = pick;
  j["bet"] = bet;
  j["result"] = result;
  j["deaths"] = nlohmann::json::array();
  for (auto& d : deaths) j["deaths"].push_back({{"field", d.field}, {"time", d.time}, {"afterPlay", d.afterPlay}});
  j["staging"] = nlohmann::json::array();
  for (auto& f : staging)
    j["staging"].push_back({{"kind", f.kind}, {"time", f.time}, {"duration", f.duration}, {"who", f.who}, {"with", f.with}});
  j["events"] = events;
  j["questionTime"] = questionTime;
  j["playTime"] = playTime;
  j["resultTime"] = resultTime;
  j["coinsBefore"] = coinsBefore;
  j["coinsAfter"] = coinsAfter;
  j["savedLevel"] = savedLevel;
  j["frames"] = frames;
  j["wallSeconds"] = wallSeconds;
  if (!error.empty()) j["error"] = error;
  return j;
}

std::string PlayReport::ToLine() const {
  // Texts that come from files are escaped where they are made; bytes that still slip through
  // become U+FFFD rather than ending the run.
  return ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

PlayReport Play(const PlayRequest& request) { return Driver(request).Run(); }

PlayReport PlayOpenedLevel(engine::Application& app, const PlayRequest& request) { return Driver(request).RunOpened(app); }

std::vector<PlayReport> PlayAllChoices(const PlayRequest& request) {
  PlayRequest first = request;
  first.pick.clear();
  std::vector<PlayReport> out{Play(first)};
  const std::vector<Choice> choices = out.front().choices;
  for (size_t i = 1; i < choices.size(); ++i) {
    PlayRequest next = request;
    next.pick = choices[i].field;
    out.push_back(Play(next));
  }
  return out;
}

std::optional<ModeGame> ParseMode(const std::string& name) {
  for (ModeGame m : {ModeGame::MainGame, ModeGame::LifeGame, ModeGame::LoveGame, ModeGame::PhysicsGame})
    if (name == ModeGameName(m)) return m;
  return std::nullopt;
}

std::string LevelAddress(ModeGame mode, int level) {
  const InforLevel* table = LevelManager::LevelTable(InformationProject::Shared(), mode);
  if (!table || level < 1 || level > table->countLevelCanPlay) return "";
  return LevelManager::LevelAddress(mode, level, table->countLevelCanPlay);
}

bool LevelSceneExists(ModeGame mode, int level) {
  return !LevelAddress(mode, level).empty() && InformationProject::LevelSceneExists(mode, level);
}

std::vector<int> BuiltLevels(ModeGame mode) {
  std::vector<int> out;
  const InforLevel* table = LevelManager::LevelTable(InformationProject::Shared(), mode);
  if (!table) return out;
  for (int level = 1; level <= table->countLevelCanPlay; ++level)
    if (!InforLevel::ListHasLevel(table->levelsIgnore, level) && LevelSceneExists(mode, level)) out.push_back(level);
  return out;
}

}  // namespace autoplay
