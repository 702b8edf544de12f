/*
 * Plays a run of levels inside one engine application, steering the game by taps and by stepping
 * its frames, and measures what stays alive after each teardown. Control goes from Run, which
 * makes a throwaway copy of the data folder, to RunIn, which sets the process-wide state and
 * starts the game, then to PlayMode, which loops over playing, tapping Next, counting and
 * following the game to its next level. The steps share one error string that keeps the first
 * failure and ends the sitting. CountsThatMoved and CompareWithFreshPlay work on the finished
 * levels, the second by playing one again in a folder of its own.
 */
#include "tools/autoplay/Sitting.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <type_traits>
#include <cstdlib>

#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/DeferredSaves.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/sdk/Analytics.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/ArrowPool.h"
#include "game/actors/EmojiAndTextManager.h"
#include "game/actors/EmojiAndTextPool.h"
#include "game/actors/FirePool.h"
#include "game/core/AudioManager.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ButtonSelectPooling.h"
#include "game/core/ObjectPool.h"
#include "game/core/ParticlePool.h"
#include "game/core/ButtonSelectManager.h"
#include "game/core/ChapStageBase.h"
#include "game/core/DataGame.h"
#include "game/core/GameStartup.h"
#include "game/core/InformationProject.h"
#include "game/core/LevelManager.h"
#include "game/core/LoadingManager.h"
#include "game/ui/ButtonsOtherMode.h"
#include "game/ui/CoinManager.h"
#include "game/ui/LosePanel.h"
#include "game/ui/NotEnoughCoins.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/PanelOtherMode.h"
#include "game/ui/PopupNotification.h"
#include "game/ui/RateUs.h"
#include "game/ui/VictoryPanel.h"

namespace fs = std::filesystem;

namespace autoplay {

namespace {

/// Seconds allowed from Next to the teardown (coins, an interstitial), and for each step between
/// levels (a panel to open or close, a level to load).
constexpr double kBetweenLevels = 30;

// The second field of statm is the resident size in pages, so it is multiplied by the page size:
// 25000 pages of 4096 bytes give 102400000. Where the file cannot be read the result is 0, not an
// error.
long long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * static_cast<long long>(::sysconf(_SC_PAGESIZE));
}

/// Objects and components of `o`'s subtree, added to `objects` and `components`.
void CountSubtree(const engine::Object& o, long long& objects, long long& components) {
  // The object itself is counted before its children, so a childless member still adds one object.
  ++objects;
  components += static_cast<long long>(o.components().size());
  for (engine::Object* child : o.children()) CountSubtree(*child, objects, components);
}

/// The free members of the pools of type P: inactive, waiting to be lent again.
template <class P>
void CountFreeMembers(engine::World& world, long long& objects, long long& components) {
  // A pool may hold objects or components. For components the owning object is counted, and an
  // empty slot is passed over.
  for (P* pool : world.FindObjectsOfType<P>(true))
    for (auto& member : pool->pooling) {
      engine::Object* o = nullptr;
      if constexpr (std::is_same_v<std::decay_t<decltype(*member)>, engine::Object>) o = member.get();
      else o = member ? member->object() : nullptr;
      // The member's own active flag decides, not its parents': a lent member under a switched-off
      // parent still counts as lent.
      if (o && !o->activeSelf()) CountSubtree(*o, objects, components);
    }
}

// Asked for afresh at each use and may be null, as in start-up before the game scene has its
// manager.
LevelManager* Levels() { return LevelManager::instance.get(); }

// The live coin manager wins over the preferences; the saved total serves only when no manager
// exists, with 0 for a missing key.
int Wallet() {
  if (CoinManager* wallet = CoinManager::Instance()) return wallet->coinCurrent;
  return engine::Preferences::GetInt(DataGame::coinTotal, 0);
}

// Besides the open flag the popup must accept an answer, so a panel that is flagged open but does
// not yet take input counts as not open. Null gives false, which lets callers pass panels that may
// not exist.
bool Open(const PopupBase* popup) { return popup && popup->isOpenning && popup->AcceptsAnswer(); }

// The main story has no entry here and gives null; EnterMode starts it from the main menu instead.
ButtonsOtherMode* PairOf(PanelOtherMode& panel, ModeGame mode) {
  switch (mode) {
    case ModeGame::LifeGame: return panel.buttonLifeStory.get();
    case ModeGame::LoveGame: return panel.buttonLoveStory.get();
    case ModeGame::PhysicsGame: return panel.buttonPhysical.get();
    default: return nullptr;
  }
}

/// The last level of `mode`, or 0.
int LastLevel(ModeGame mode) {
  // The table belongs to the shared project data. FollowToNextLevel uses the number to tell a
  // finished mode from a notice that came too early.
  const InforLevel* table = LevelManager::LevelTable(InformationProject::Shared(), mode);
  return table ? table->countLevelCanPlay : 0;
}

}  // namespace

// The match is exact and case-sensitive, so "Correct" yields no value.
std::optional<SittingPick> ParseSittingPick(const std::string& name) {
  if (name == "correct") return SittingPick::Correct;
  if (name == "wrong") return SittingPick::Wrong;
  if (name == "alternate") return SittingPick::Alternate;
  return std::nullopt;
}

// CountsThatMoved compares two of these lists index by index, and ToJson uses the names as keys,
// so the order must be the same for all counts and the names must differ. Resident memory and the
// reserve stay out because they may change between levels without anything being left behind.
std::vector<std::pair<std::string, long long>> LiveCounts::Named() const {
  return {{"objects", objects},   {"components", components}, {"tweens", tweens},
          {"routines", routines}, {"sounds", sounds},         {"bubbles", bubbles},
          {"choiceButtons", choiceButtons}, {"textures", textures}};
}

nlohmann::json LiveCounts::ToJson() const {
  nlohmann::json j;
  for (auto& [name, value] : Named()) j[name] = value;
  j["residentBytes"] = residentBytes;
  j["reserve"] = reserve;
  return j;
}

// What the pools and audio players hold in reserve is gathered first and then taken off the
// world's totals. With 1200 objects in the world and 150 of them in reserve, `objects` is 1050. A
// system or manager that the world lacks leaves its count at 0.
LiveCounts LiveCounts::Of(engine::World& world) {
  LiveCounts c;
  // Pools and the audio manager keep what they lent for the next lending: that reserve grows to the
  // most one level uses at once, and is told apart from what is alive.
  long long reserveComponents = 0;
  // A new pool type needs a line here; otherwise its idle members stay in `objects` and look like
  // something the level left behind.
  CountFreeMembers<ArrowPool>(world, c.reserve, reserveComponents);
  CountFreeMembers<FirePool>(world, c.reserve, reserveComponents);
  CountFreeMembers<EmojiAndTextPool>(world, c.reserve, reserveComponents);
  CountFreeMembers<ParticlePool>(world, c.reserve, reserveComponents);
  CountFreeMembers<ButtonSelectPooling>(world, c.reserve, reserveComponents);
  CountFreeMembers<ObjectPool>(world, c.reserve, reserveComponents);
  // Any player whose state is not Play goes to the reserve with its whole subtree.
  for (AudioManager* audio : world.FindObjectsOfType<AudioManager>(true))
    for (auto& player : audio->audioPlayers)
      if (player && player->state != AudioPlayer::PlayingState::Play)
        CountSubtree(*player->object(), c.reserve, reserveComponents);
  // The subtraction must follow all the reserve counting above, since it uses the finished sums.
  c.objects = static_cast<long long>(world.objectCount()) - c.reserve;
  c.components = static_cast<long long>(world.componentCount()) - reserveComponents;
  if (auto* tweens = world.FindSystem<engine::TweenSystem>()) c.tweens = static_cast<long long>(tweens->activeCount());
  c.routines = static_cast<long long>(world.routines().runningCount());
  if (auto* audio = world.FindSystem<engine::AudioSystem>()) c.sounds = static_cast<long long>(audio->trackedCount());
  if (auto* bubbles = world.FindFirstObjectOfType<EmojiAndTextManager>())
    c.bubbles = static_cast<long long>(bubbles->GetAllEmojiAndTextActive().size());
  if (auto* buttons = world.FindFirstObjectOfType<ButtonSelectManager>())
    c.choiceButtons = static_cast<long long>(buttons->GetButtonsSelectActive().size());
  c.textures = engine::Texture::liveCount();
  c.residentBytes = ResidentBytes();
  return c;
}

// The counts and `then` are added to the play report's own JSON object, so a reader finds them
// beside the play's fields, not nested under a key.
nlohmann::json SittingLevel::ToJson() const {
  nlohmann::json j = play.ToJson();
  j["counts"] = counts.ToJson();
  j["then"] = then;
  return j;
}

// Anything but "level" in `then` counts as the menu having come up, so "prompt", "otherModes" and
// "notice" fall into one kind for the same result.
std::string SittingLevel::Kind() const { return play.result + (then == "level" ? "" : " then the menu"); }

// Levels are compared only within their kind, because different endings leave different panels
// alive. The map holds pointers into `levels`, which stay valid as the vector is not changed here.
std::vector<std::string> CountsThatMoved(const std::vector<SittingLevel>& levels) {
  std::vector<std::string> out;
  std::map<std::string, const SittingLevel*> firstOfKind;
  for (const SittingLevel& l : levels) {
    // emplace keeps an entry that is already there, so the first level of a kind remains the
    // yardstick for the later ones. That first level is compared with itself and reports nothing.
    const SittingLevel* first = firstOfKind.emplace(l.Kind(), &l).first->second;
    const auto now = l.counts.Named(), then = first->counts.Named();
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i].second != then[i].second)
        out.push_back(std::string(ModeGameName(l.play.mode)) + " " + std::to_string(l.play.level) + ": " + now[i].first +
                      " " + std::to_string(now[i].second) + " after its teardown, " + std::to_string(then[i].second) +
                      " after the first " + l.Kind() + " one");
  }
  if (!levels.empty()) {
    // Last against first, whatever their kinds. From 100000000 to 106200000 bytes is a growth of
    // 6200000, above the allowance, reported as 6200 kB; shrinking or a single level reports
    // nothing.
    const long long grown = levels.back().counts.residentBytes - levels.front().counts.residentBytes;
    if (grown > kResidentGrowthAllowed)
      out.push_back("resident memory grew by " + std::to_string(grown / 1000) + " kB over the sitting");
  }
  return out;
}

Sitting::Sitting(SittingRequest request) : req_(std::move(request)) {}
// Defined here because the header only forward-declares the application, and destroying the
// unique_ptr needs the complete type.
Sitting::~Sitting() = default;

// State from an earlier run is cleared first, so the same object can run again. The copy's path is
// built from the process id alone, so two sittings in one process must not overlap.
std::vector<SittingLevel> Sitting::Run(const std::function<void(const SittingLevel&)>& onLevel) {
  onLevel_ = onLevel;
  levels_.clear();
  error_.clear();
  std::error_code ec;
  // An empty data folder setting is allowed and starts from an empty copy; a named folder that is
  // missing is an error before anything is created.
  if (!req_.dataDir.empty() && !fs::is_directory(req_.dataDir)) {
    Fail("the data folder " + req_.dataDir.string() + " does not exist");
  } else {
    const fs::path copy = fs::temp_directory_path() / ("storybet-sitting-" + std::to_string(::getpid()));
    // Clears leftovers of an earlier process that had the same id, which would otherwise mix with
    // the copied data.
    fs::remove_all(copy, ec);
    fs::create_directories(copy, ec);
    if (!req_.dataDir.empty())
      fs::copy(req_.dataDir, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    // `ec` holds the outcome of the last file step: the copy, or the creation of the folder when
    // there was nothing to copy.
    if (ec) Fail("cannot copy the data folder " + req_.dataDir.string() + ": " + ec.message());
    else RunIn(copy);
    // RunIn has by now destroyed the application, flushed the saves and closed the log, so nothing
    // of the sitting still writes here.
    fs::remove_all(copy, ec);
  }
  // When the sitting stopped before any level was recorded, one made-up level carries the reason,
  // so the caller and the callback still see the failure.
  if (!error_.empty() && levels_.empty()) {
    SittingLevel failed;
    failed.play.result = "error";
    failed.play.error = error_;
    levels_.push_back(failed);
    if (onLevel_) onLevel_(levels_.back());
  }
  return levels_;
}

// The folder, log, preferences and screen size are set before the application is built, because
// the game reads them while it starts. The teardown at the end runs on success and on failure
// alike.
void Sitting::RunIn(const fs::path& copy) {
  engine::Paths::SetDataDir(copy);
  engine::Log::SetFile((copy / "log.txt").string());
  engine::Preferences::Open(copy / "prefs.json");
  engine::Analytics::Reset();
  engine::Screen::SetSize(kShotWidth, kShotHeight);
  engine::Options options;
  options.headless = true;
  options.seed = req_.seed;
  // The frame length follows from the frame rate, 60 giving 1/60 s; the lower bound of 1 keeps a
  // rate of 0 from dividing by zero.
  options.frameSeconds = 1.0f / static_cast<float>(std::max(1, req_.fps));
  app_ = std::make_unique<engine::Application>(options);
  std::string error;
  if (!app_->Init(error) || !GameStartup::Start(*app_, error)) {
    Fail(error);
  } else {
    Frame();
    Frame();
    // Settled means that a level manager exists, that any level load it began is done and that no
    // loading screen is up. Entering a mode sooner could tap a menu that is about to be replaced.
    if (!StepUntil([] {
          LevelManager* lm = Levels();
          const bool loading = lm && lm->loadingTask() && !lm->loadingTask()->IsDone();
          return lm && !loading && !(LoadingManager::instance && LoadingManager::instance->IsLoading());
        }, kBetweenLevels))
      Fail("start-up did not settle");
    // A mode that ends without an error lets the next one start in the same application; the first
    // error stops the list.
    for (ModeGame mode : req_.modes)
      if (!error_.empty() || !PlayMode(mode)) break;
  }
  app_.reset();  // the world's end may still save into the copy
  // Saves queued during the game and its destruction must reach the disk before Run removes the
  // copy, hence after the reset.
  engine::DeferredSaves::Flush();
  engine::Log::SetFile("");
  engine::Screen::ResetSize();
  engine::Analytics::Reset();
}

// The index counts the levels of the whole sitting, not of one mode. With Alternate, a first mode
// of three levels gets correct, wrong, correct, and the next mode opens with wrong.
PickRule Sitting::RuleFor(int index) const {
  switch (req_.pick) {
    case SittingPick::Correct: return PickRule::Correct;
    case SittingPick::Wrong: return PickRule::Wrong;
    default: return index % 2 == 0 ? PickRule::Correct : PickRule::Wrong;
  }
}

// Returns true when the mode ran to its end and false when an error stopped it; RunIn goes on to
// the next mode only on true.
bool Sitting::PlayMode(ModeGame mode) {
  if (!EnterMode(mode)) return false;
  for (;;) {
    LevelManager* lm = Levels();
    // The stage alone is not enough: the load must also have finished before the level is handed
    // to the player.
    if (!StepUntil([lm] { return lm && lm->StageBase() && lm->loadingTask() && lm->loadingTask()->IsDone(); },
                   kBetweenLevels))
      return Fail(std::string("no level of ") + ModeGameName(mode) + " opened"), false;
    PlayRequest request;
    request.mode = mode;
    // The game chooses the level; the request only repeats the number it has opened.
    request.level = lm->levelCurrent;
    request.rule = RuleFor(static_cast<int>(levels_.size()));
    request.betIndex = req_.betIndex;
    request.seed = req_.seed;
    request.fps = req_.fps;
    request.timeoutSeconds = req_.timeoutSeconds;
    request.stagingCheck = req_.stagingCheck;
    SittingLevel level;
    level.play = PlayOpenedLevel(*app_, request);
    if (NotEnoughCoins::Instance && NotEnoughCoins::Instance->isOpenning)
      level.play.error = "too few coins to bet at " + level.play.address;

    // Next on the open result panel; the counts are read in the frame whose end removed the stage.
    VictoryPanel* victory = lm->victoryPanel.get();
    LosePanel* lose = lm->losePanel.get();
    engine::Button* next = Open(victory) ? victory->buttonNextLevel.get()
                           : Open(lose)  ? lose->buttonNextLevel.get()
                                         : nullptr;
    if (!next && level.play.error.empty()) level.play.error = "no result panel with a Next button is open";
    // Taken before Next is tapped. The reference turns empty when the stage is destroyed, which is
    // how the teardown is noticed below.
    const engine::Ref<ChapStageBase> played(lm->StageBase());
    if (level.play.error.empty() && !level.play.failed()) {
      auto* rect = next->object()->GetComponent<engine::RectTransform>();
      const engine::Vec3 at = rect ? rect->worldCenter() : engine::Vec3{};
      // Sent directly and not through Tap, because Tap also steps the settling frames; the next
      // level could load in them and the counts would no longer show the bare teardown.
      world().System<engine::InputSystem>().scripted().Tap({at.x, at.y});
      if (!StepUntil([&] { return !played; }, kBetweenLevels)) level.play.error = "Next did not tear the level down";
      // Records that the stage has really gone, not merely that a tap was sent.
      level.play.nextTapped = !played;
    }
    // Must come before any further frame, and so before FollowToNextLevel, which steps the game
    // towards the next level.
    level.counts = LiveCounts::Of(world());
    engine::DeferredSaves::Flush();
    level.play.coinsAfter = Wallet();
    level.play.savedLevel = engine::Preferences::GetInt(LevelManager::LevelPreferenceKey(mode), 0);
    const bool failed = !level.play.error.empty() || level.play.failed();
    const bool more = !failed && FollowToNextLevel(mode, level.then);
    // From here the errors are merged both ways: a failure while following goes into this level's
    // report, and a failure of the level becomes the sitting's error. A "timeout" result is kept,
    // since it says more than "error".
    if (!error_.empty() && level.play.error.empty()) level.play.error = error_;
    if (!level.play.error.empty() && level.play.result != "timeout") level.play.result = "error";
    if (error_.empty() && !level.play.error.empty()) error_ = level.play.error;
    levels_.push_back(level);
    if (onLevel_) onLevel_(levels_.back());
    if (!more) return error_.empty();
  }
}

// Starts from the main menu and leaves with the mode chosen and its load begun; PlayMode then
// waits for the load to finish. The repeated `return Fail(...), false` records the reason and
// yields false through the comma operator.
bool Sitting::EnterMode(ModeGame mode) {
  LevelManager* lm = Levels();
  if (!lm) return Fail("the game scene has no level manager"), false;
  // Start-up may have opened the mode itself (a new player goes straight into the main story).
  if (lm->modeGame == mode && (lm->StageBase() || (lm->loadingTask() && !lm->loadingTask()->IsDone()))) return true;
  PanelMainMenu* menu = lm->panelMainMenu.get();
  if (!menu) return Fail("the game scene has no main menu"), false;
  if (!StepUntil([menu] { return Open(menu); }, kBetweenLevels))
    return Fail(std::string("the main menu is not open to start ") + ModeGameName(mode)), false;
  // Waits out the opening animation so that the buttons are at rest when their centre is tapped.
  StepFor(menu->AnimationLength("Show"));
  if (mode == ModeGame::MainGame) {
    Tap(menu->buttonMainStory.get());
  } else {
    PanelOtherMode* other = menu->panelOtherMode.get();
    if (!other) return Fail("the main menu has no other-modes panel"), false;
    Tap(menu->buttonOtherStory.get());
    if (!StepUntil([other] { return Open(other); }, kBetweenLevels)) return Fail("the other-modes panel did not open"), false;
    StepFor(other->AnimationLength("Show"));
    ButtonsOtherMode* pair = PairOf(*other, mode);
    if (!pair) return Fail(std::string("the other-modes panel has no button for ") + ModeGameName(mode)), false;
    if (!pair->isUnlocked()) {
      // Read before the tap, so that the message shows the coins the unlock was tried with.
      const int coins = Wallet();
      Tap(pair->buttonUnlockMode.get());
      if (!pair->isUnlocked())
        return Fail(std::string("cannot unlock ") + ModeGameName(mode) + " with " + std::to_string(coins) +
                    " coins (price " + std::to_string(pair->priceUnlock) + ")"),
               false;
    }
    // Unlocking does not open the mode; its open button needs a tap of its own in both cases.
    Tap(pair->buttonOpenMode.get());
  }
  if (!StepUntil([lm, mode] { return lm->modeGame == mode && lm->loadingTask(); }, kBetweenLevels))
    return Fail(std::string("the menu did not open ") + ModeGameName(mode)), false;
  return true;
}

// Each pass of the loop deals with one thing the game shows, so a prompt followed by the
// other-modes panel takes two passes and `then` keeps the later one. False has two meanings: with
// the error string empty the mode is done, otherwise the sitting failed.
bool Sitting::FollowToNextLevel(ModeGame mode, std::string& then) {
  LevelManager* lm = Levels();
  PanelMainMenu* menu = lm->panelMainMenu.get();
  PanelOtherMode* other = menu ? menu->panelOtherMode.get() : nullptr;
  RateUs* prompt = lm->rateUsPanel.get();
  then = "level";
  for (;;) {
    bool answered = false;
    const bool shown = StepUntil([&] {
      return lm->StageBase() || Open(prompt) || Open(other) || Open(PopupNotification::Instance.get()) ||
             (NotEnoughCoins::Instance && NotEnoughCoins::Instance->isOpenning);
    }, kBetweenLevels);
    // The level number has already moved on at this point, so the level just played is the current
    // one less 1.
    if (!shown) return Fail("nothing came after " + std::string(ModeGameName(mode)) + " level " +
                            std::to_string(lm->levelCurrent - 1)),
                  false;
    // Tested before the panels: once the next stage stands, a panel still closing needs no answer.
    if (lm->StageBase()) return true;
    if (NotEnoughCoins::Instance && NotEnoughCoins::Instance->isOpenning)
      return Fail("too few coins for " + std::string(ModeGameName(mode)) + " level " + std::to_string(lm->levelCurrent)),
             false;
    if (PopupNotification* notice = PopupNotification::Instance.get(); Open(notice)) {
      // The mode is done: its notice over the menu.
      then = "notice";
      StepFor(notice->AnimationLength("Show"));
      engine::Button* close = nullptr;
      // Takes the first of the two that exists and is visible, OK before Close; a notice with
      // neither is hidden by a direct call.
      for (engine::Button* b : {notice->buttonOk.get(), notice->buttonClose.get()})
        if (!close && b && b->object()->activeInHierarchy()) close = b;
      if (close) Tap(close);
      else notice->Hide();
      StepUntil([notice] { return !notice->isOpenning; }, kBetweenLevels);
      // With 20 playable levels, finishing the last leaves levelCurrent at 21, and 20 < 20 is
      // false, so the mode is done. At 15 the test is 14 < 20 and the notice came too early.
      if (lm->levelCurrent - 1 < LastLevel(mode))
        return Fail("the \"more levels soon\" notice came before the last level of " + std::string(ModeGameName(mode))),
               false;
      return false;
    }
    if (Open(prompt)) {
      then = "prompt";
      StepFor(prompt->AnimationLength("Show"));
      Tap(prompt->closeButton.get());
      answered = true;
    } else if (Open(other)) {
      // After a tenth main-story level: the player goes on with the main story.
      then = "otherModes";
      StepFor(other->AnimationLength("Show"));
      Tap(other->buttonClose.get());
      StepUntil([other] { return !other->isOpenning; }, kBetweenLevels);
      if (!Open(menu)) return Fail("the other-modes panel closed without the menu behind it"), false;
      // The main story is entered again from the menu, which must be open behind the closed panel;
      // the next pass then waits for its stage.
      Tap(menu->buttonMainStory.get());
      answered = true;
    }
    // Without this wait the next pass could find the same panel still open and answer it a second
    // time.
    if (answered && !StepUntil([&] { return lm->StageBase() || !(Open(prompt) || Open(other)); }, kBetweenLevels))
      return Fail("a panel did not close after " + std::string(ModeGameName(mode)) + " level " +
                  std::to_string(lm->levelCurrent - 1)),
             false;
  }
}

engine::World& Sitting::world() { return app_->world(); }

void Sitting::Frame() { app_->Frame(); }

// Rounds up to whole frames: 0.51 s at 60 frames per second is 30.6, so 31 frames. The small
// amount taken off keeps a product that lands a hair above 30 from costing an extra frame.
void Sitting::StepFor(double seconds) {
  const int frames = static_cast<int>(std::ceil(seconds * req_.fps - 1e-6));
  for (int i = 0; i < frames; ++i) Frame();
}

// The condition is tested before the first frame, so one that already holds costs no time. The
// limit is in unscaled game time, which a paused or slowed game does not stretch.
bool Sitting::StepUntil(const std::function<bool()>& done, double limit) {
  const double start = world().time().unscaledTime;
  while (!done()) {
    if (world().time().unscaledTime - start >= limit) return false;
    Frame();
  }
  return true;
}

// A missing button or one without a rectangle is passed over without a tap or a frame, so callers
// check the effect they wanted and not the tap.
void Sitting::Tap(engine::Button* button) {
  auto* rect = button ? button->object()->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  const engine::Vec3 at = rect->worldCenter();
  world().System<engine::InputSystem>().scripted().Tap({at.x, at.y});
  StepFor(kSettleSeconds);
}

void Sitting::Fail(const std::string& why) {
  // The first reason is kept, since later failures tend to follow from it.
  if (error_.empty()) error_ = why;
}

// Points the process's data folder and preferences at a folder of its own, so it must run after
// the sitting has ended, not from within its callback.
std::string CompareWithFreshPlay(const SittingLevel& level, const SittingRequest& request) {
  const PlayReport& sat = level.play;
  const fs::path data = fs::temp_directory_path() / ("storybet-sitting-fresh-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(data, ec);
  fs::create_directories(data, ec);
  if (!request.dataDir.empty())
    fs::copy(request.dataDir, data, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  // A returning player with the coins the sitting had before the level.
  engine::Paths::SetDataDir(data);
  engine::Preferences::Open(data / "prefs.json");
  // The two first-time flags are set so that the fresh game does not start as it does for a new
  // player.
  engine::Preferences::SetInt(DataGame::openFirstGame, 1);
  engine::Preferences::SetInt(DataGame::openFirstPlayGame, 1);
  engine::Preferences::SetInt(DataGame::coinTotal, sat.coinsBefore);
  // Must be written before Play, which starts from the folder's files.
  engine::Preferences::Save();
  PlayRequest fresh;
  fresh.mode = sat.mode;
  fresh.level = sat.level;
  // The exact choice the sitting made is handed over, not its rule, so both plays answer the
  // question alike.
  fresh.pick = sat.pick;
  fresh.betIndex = request.betIndex;
  fresh.seed = request.seed;
  fresh.fps = request.fps;
  fresh.dataDir = data;
  fresh.timeoutSeconds = request.timeoutSeconds;
  fresh.stagingCheck = request.stagingCheck;
  const PlayReport once = Play(fresh);
  fs::remove_all(data, ec);
  std::string diff;
  // Both values go through JSON for printing, which puts text in quotes; differences are joined
  // with "; ", as in: coins after Next 120 in the sitting, 100 in a fresh play.
  auto differ = [&diff](const std::string& what, const auto& sitting, const auto& freshPlay) {
    if (sitting == freshPlay) return;
    nlohmann::json a = sitting, b = freshPlay;
    diff += (diff.empty() ? "" : "; ") + what + " " + a.dump() + " in the sitting, " + b.dump() + " in a fresh play";
  };
  differ("result", sat.result, once.result);
  differ("bet", sat.bet, once.bet);
  differ("coins after Next", sat.coinsAfter, once.coinsAfter);
  differ("saved level", sat.savedLevel, once.savedLevel);
  if (!once.error.empty()) diff += (diff.empty() ? "" : "; ") + ("the fresh play failed: " + once.error);
  return diff;
}

}  // namespace autoplay
