// The reminder schedule: the first run's welcome series and evening reminders, the renewal on
// later runs, the per-day keys and the persisted date-time form, under a fixed wall clock in a
// zone with daylight saving.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "engine/render/Sprite.h"
#include "engine/sdk/Notifications.h"
#include "engine/time/Clock.h"
#include "game/core/DataGame.h"
#include "game/core/ListExtension.h"
#include "game/services/NotificationConsoleMake.h"

namespace fs = std::filesystem;
using engine::Preferences;
using DateTime = NotificationConsoleMake::DateTime;

namespace {

// Builds an instant from local calendar parts. The result depends on the TZ in force, so it has to
// be called after SetUp has switched the zone.
DateTime Local(int y, int mo, int d, int h, int mi) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  // -1 lets mktime decide whether summer time applies on that date. With 0, a time in late March
  // or April would come out an hour off.
  tm.tm_isdst = -1;
  return DateTime{std::chrono::seconds(std::mktime(&tm))};
}

// The reverse of Local: the count is taken as whole seconds since the epoch and split in the
// current zone.
std::tm Parts(DateTime t) {
  std::time_t s = std::time_t(t.time_since_epoch().count());
  std::tm tm{};
  localtime_r(&s, &tm);
  return tm;
}

// A local clock reading without year or seconds. Comparing readings instead of instants keeps the
// expected times plain on both sides of the change to summer time.
struct Wall {
  int month, day, hour, minute;
  bool operator==(const Wall&) const = default;
};
Wall WallOf(std::chrono::system_clock::time_point t) {
  // Delivery times are finer than a second while Parts counts in seconds, so the value is rounded
  // down first.
  std::tm tm = Parts(std::chrono::floor<std::chrono::seconds>(t));
  return {tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}
// Lets a failed comparison print the date, day before month, as the preference keys have it.
std::ostream& operator<<(std::ostream& os, const Wall& w) {
  return os << w.day << "/" << w.month << " " << w.hour << ":" << w.minute;
}

// A reminder may carry any of these titles, so the tests check membership and not a fixed title
// per day.
const std::set<std::string> kReminderTitles = {"Miss somethings?🤔🤔🤔", "Pick some one pls.", "Go on my king! 😴"};

}  // namespace

// Runs the scheduler as a series of game starts that share one folder. Run rebuilds the world at a
// given time, while the preferences and stored notifications stay on disk between runs. Clock,
// zone, random seed and log are all under the test's control, and TearDown puts back the settings
// it changed for the process.
class NotificationScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("storybet-schedule-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id could hold preferences that turn a
    // first run into a later one.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    savedDataDir_ = engine::Paths::DataDir();
    engine::Paths::SetDataDir(dir_);
    Preferences::Open(dir_ / "prefs.json");
    // The value is copied because setenv may invalidate the pointer. The optional keeps "not set"
    // apart from "set but empty", which TearDown treats differently.
    const char* tz = std::getenv("TZ");
    savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    // Central European rules: summer time from the last Sunday of March, 02:00.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // localtime_r need not notice a changed TZ by itself, so the C library is told to read it
    // again.
    tzset();
    ListExtension::SetSeed(7);
    // The clock reads now_ on each call, so assigning to now_ moves time even for a world that
    // already exists.
    engine::DateTimeSource::SetOverride([this] { return now_; });
    engine::Log::SetEnabled(true);
    engine::Log::SetQuiet(true);
    engine::Log::SetSink([this](engine::Log::Level, const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    // The world goes first, while the clock, log sink and data folder its components may use are
    // still in place. The sink and the clock also refer to this fixture and must be removed before
    // it is gone.
    world_.reset();
    engine::Log::SetSink({});
    engine::Log::SetQuiet(false);
    engine::DateTimeSource::SetOverride({});
    if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
    engine::Paths::SetDataDir(savedDataDir_);
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  /// One start of the game at `now`: the scheduler runs before its first frame.
  void Run(DateTime now, int frames = 1) {
    // The time is set before anything is built, so the whole start sees the new clock.
    now_ = now;
    // The previous run's components are gone before its preferences file is opened again.
    world_.reset();
    Preferences::Open(dir_ / "prefs.json");  // as a new process reads it
    world_ = std::make_unique<engine::World>();
    // The manager is linked to the scheduler inside the batch, so the link is in place when the
    // batch ends and before the first step.
    world_->BeginBatch();
    engine::Object* o = world_->CreateObject("Notifications");
    auto* manager = o->AddComponent<engine::NotificationManager>();
    console_ = o->AddComponent<NotificationConsoleMake>();
    console_->manager = manager;
    world_->EndBatch();
    manager_ = manager;
    for (int i = 0; i < frames; ++i) world_->Step(1.0f / 60.0f);
  }
  // Returns a copy, so a test can keep the list while the world goes on or is replaced.
  std::vector<engine::PendingNotification> Pending() { return manager_->Service().pending(); }
  /// The keyed reminders: key -> identifier.
  std::map<std::string, int> Keys(DateTime from, int days) {
    std::map<std::string, int> keys;
    // Tries each date from `days` before to `days` after, both ends included: 30 covers 61 dates.
    // A wide range also finds keys that an earlier run should have removed.
    for (int i = -days; i <= days; ++i) {
      std::tm tm = Parts(from);
      // The day may leave its month, as 20 March plus 22 gives 42. mktime turns that into 11
      // April.
      tm.tm_mday += i;
      tm.tm_isdst = -1;
      std::string key = NotificationConsoleMake::KeyAfter8Day(DateTime{std::chrono::seconds(std::mktime(&tm))});
      if (Preferences::HasKey(key)) keys[key] = Preferences::GetInt(key);
    }
    return keys;
  }
  /// Checks the keyed reminders are exactly the pending ones at 19:30 or 20:30 on these dates.
  void ExpectReminders(DateTime firstDate, int fromDay, int toDay) {
    // Goes from the key to the identifier and from there to the pending notification. Callers also
    // count the keys, since a key outside the given days would not be noticed here.
    std::map<int, engine::PendingNotification> byId;
    for (auto& p : Pending()) byId[p.id()] = p;
    for (int d = fromDay; d <= toDay; ++d) {
      std::tm tm = Parts(firstDate);
      tm.tm_mday += d;
      // Noon keeps the hour of a clock change from pushing the day into its neighbour.
      tm.tm_hour = 12;
      tm.tm_isdst = -1;
      const DateTime day = DateTime{std::chrono::seconds(std::mktime(&tm))};
      const std::string key = NotificationConsoleMake::KeyAfter8Day(day);
      ASSERT_TRUE(Preferences::HasKey(key)) << key;
      auto it = byId.find(Preferences::GetInt(key));
      ASSERT_NE(it, byId.end()) << key;
      const auto& n = it->second.notification;
      const Wall w = WallOf(n.deliveryTime), want = WallOf(day);
      // Month and day are folded into one number, so 28 March is 328 and a failure shows both at
      // once.
      EXPECT_EQ(w.month * 100 + w.day, want.month * 100 + want.day) << key;
      EXPECT_TRUE((w.hour == 19 || w.hour == 20) && w.minute == 30) << key << " at " << w;
      EXPECT_EQ(n.badgeNumber, 75);
      EXPECT_TRUE(kReminderTitles.count(n.title)) << n.title;
    }
  }

  fs::path dir_, savedDataDir_;
  std::optional<std::string> savedTz_;
  DateTime now_;
  std::unique_ptr<engine::World> world_;
  NotificationConsoleMake* console_ = nullptr;
  engine::Ref<engine::NotificationManager> manager_;
  std::vector<std::string> log_;
};

TEST_F(NotificationScheduleTest, FirstRunSchedulesTheWelcomeSeriesAndFifteenKeyedReminders) {
  const DateTime first = Local(2027, 3, 20, 14, 10);  // summer time starts on day 8, 28 March
  Run(first);
  EXPECT_EQ(Preferences::GetInt(DataGame::checkPushFirst), 1);
  EXPECT_EQ(Preferences::GetString(DataGame::timeOpenFirstApp),
            std::to_string(NotificationConsoleMake::ToBinary(first)));

  const auto pending = Pending();
  // 24 is the nine welcome messages below plus fifteen reminders, one for each day from 8 to 22
  // after the first run.
  ASSERT_EQ(pending.size(), 24u);
  for (const auto& p : pending) {
    EXPECT_EQ(p.notification.group, "game_channel");
    EXPECT_EQ(p.notification.smallIcon, "icon_small");
    EXPECT_EQ(p.notification.largeIcon, "icon_large");
    EXPECT_TRUE(p.reschedule);
  }
  struct Row { Wall at; int badge; const char* title; const char* body; };
  const Row welcome[] = {
      {{3, 20, 17, 0}, 0, "🥊🥊The king need your help!!", "->Choose the people to help the king!"},
      {{3, 21, 12, 0}, 15, "🎁Big Gift!🎁", "->Your gift is ready!Take it!"},
      {{3, 21, 20, 0}, 16, "Choose some one!!", "->The world is in danger! We need you, hero."},
      {{3, 22, 12, 0}, 25, "🎁Big Gift!🎁", "->Your gift is ready!Take it!"},
      {{3, 22, 20, 0}, 26, "Crazy story!", "->Something are wrong here."},
      {{3, 23, 12, 0}, 35, "Want some puzzle?", "->Go to physical mode my friend."},
      {{3, 24, 20, 0}, 45, "Want some love?", "->Go to love mode my friend"},
      {{3, 25, 12, 0}, 55, "Crazy people!!!", "->Go to live mode pls"},
      {{3, 26, 20, 0}, 65, "We need you!", "->Finish all story!!!"},
  };
  // The welcome series comes first in the pending list and takes identifiers 1 to 9 in table
  // order, so position, identifier and content are checked together.
  for (size_t i = 0; i < std::size(welcome); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pending[i].id(), int(i) + 1);
    EXPECT_EQ(WallOf(pending[i].notification.deliveryTime), welcome[i].at);
    EXPECT_EQ(pending[i].notification.badgeNumber, welcome[i].badge);
    EXPECT_EQ(pending[i].notification.title, welcome[i].title);
    EXPECT_EQ(pending[i].notification.body, welcome[i].body);
  }
  ExpectReminders(first, 8, 22);  // 28 March .. 11 April, across the change to summer time
  EXPECT_TRUE(Preferences::HasKey("28_3_After8Day"));
  EXPECT_TRUE(Preferences::HasKey("11_4_After8Day"));
  // The search reaches 30 days either way, well past day 22, so an extra reminder outside the
  // expected dates would raise the count.
  EXPECT_EQ(Keys(first, 30).size(), 15u);
  EXPECT_NE(std::find(log_.begin(), log_.end(),
                      "Queueing event with text \"Queued event with ID \"1\" :🥊🥊The king need your help!! at time "
                      "2027-03-20 17:00:00\""),
            log_.end());
}

TEST_F(NotificationScheduleTest, AFirstRunLateInTheEveningPutsTheFirstMessageAfterMidnight) {
  Run(Local(2027, 1, 10, 22, 40));
  // The first message comes three hours on, at the full hour: 14:10 gives 17:00 in the test above,
  // and 22:40 gives hour 25, which is 1:00 on the next day.
  EXPECT_EQ(WallOf(Pending().at(0).notification.deliveryTime), (Wall{1, 11, 1, 0}));
}

// A later run cancels the reminders of the first and makes fifteen new ones, on days 2 to 16 after
// a base date. fromToday tells whether that base is the day of the later run or of the first: from
// 2 February they run from 4 to 18 February, from 10 January from 12 to 26 January.
TEST_F(NotificationScheduleTest, LaterRunsReplaceTheKeyedRemindersAroundToday) {
  struct Case {
    const char* name;
    DateTime first, later;
    bool fromToday;
  };
  const Case cases[] = {
      {"five days later, same month", Local(2027, 1, 10, 14, 10), Local(2027, 1, 15, 9, 0), false},
      {"the 2nd after the 30th", Local(2027, 1, 30, 14, 10), Local(2027, 2, 2, 9, 0), true},
      {"the same day", Local(2027, 1, 10, 14, 10), Local(2027, 1, 10, 18, 0), false},
      // The day of the month alone (11 vs 10) would date every reminder weeks in the past.
      {"a month later", Local(2027, 1, 10, 14, 10), Local(2027, 2, 11, 9, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has to begin as a first run. The cleared preferences are saved because Run reads
    // them from disk, and the stored notifications go too, or the previous case's would still be
    // pending.
    Preferences::DeleteAll();
    Preferences::Save();
    fs::remove(dir_ / "notifications.json");
    Run(c.first);
    const auto firstKeys = Keys(c.first, 30);
    // Without this the loop over the old keys could pass simply by having nothing to check.
    ASSERT_EQ(firstKeys.size(), 15u);
    const std::string firstStamp = Preferences::GetString(DataGame::timeOpenFirstApp);

    Run(c.later);
    EXPECT_EQ(Preferences::GetString(DataGame::timeOpenFirstApp), firstStamp) << "written by the first run only";
    std::set<int> live;
    for (auto& p : Pending()) live.insert(p.id());
    for (auto& [key, id] : firstKeys) {
      EXPECT_FALSE(live.count(id)) << key << " was cancelled";
      // A date found in both series keeps its key but must have a new identifier. In the first
      // case the old keys cover 18 January to 1 February and the new ones 12 to 26 January, so 18
      // to 26 are keyed again and the rest must be gone.
      if (Preferences::HasKey(key)) {
        EXPECT_NE(Preferences::GetInt(key), id) << key << " re-keyed";
      }
    }
    ExpectReminders(c.fromToday ? c.later : c.first, 2, 16);
    // 60 days either way reaches the old series as well as the new one, even when a month lies
    // between the runs. Days 2 to 16 make fifteen.
    EXPECT_EQ(Keys(c.later, 60).size(), 15u) << "no key left over";
  }
}

TEST_F(NotificationScheduleTest, DeliveredAndExpiredRemindersAreLogged) {
  const DateTime first = Local(2027, 1, 10, 14, 10);
  Run(first);
  // Moves the clock without a new Run, so the message falls due in a world that is already
  // running.
  now_ = Local(2027, 1, 10, 17, 0);  // the first message falls due while the game runs
  world_->Step(1.0f / 60.0f);
  const std::string shown = "Queueing event with text \"Notification with ID \"1\" shown in foreground.\"";
  // The step that first sees the due time must not log it yet; the next one must, and exactly
  // once.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), shown), 0) << "one frame later";
  world_->Step(1.0f / 60.0f);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), shown), 1);

  // A new start finds that the gift message due at 12:00 on the 11th is an hour late, and has to
  // report it as expired instead of showing it.
  Run(Local(2027, 1, 11, 13, 0));  // tomorrow's 12:00 message passed while the game was closed
  EXPECT_NE(std::find(log_.begin(), log_.end(),
                      "Queueing event with text \"Notification with title \"🎁Big Gift!🎁\" expired and was not "
                      "displayed.\""),
            log_.end());
}

TEST_F(NotificationScheduleTest, AnUnreadableReminderKeyIsReplacedAndCancelsNothing) {
  Run(Local(2027, 1, 10, 14, 10));
  // The count before the second run is the measure: fifteen reminders are swapped for fifteen
  // others, so the total has to stay the same.
  const size_t before = Pending().size();
  Preferences::SetString("12_1_After8Day", "not a number");  // a day the renewal keys again
  // Saved at once, because Run opens the file again and would lose the planted value.
  Preferences::Save();
  Run(Local(2027, 1, 10, 14, 20));
  std::set<int> live;
  for (auto& p : Pending()) live.insert(p.id());
  // The identifiers are collected in a set, so two notifications sharing one would also make the
  // size differ.
  EXPECT_EQ(live.size(), before) << "15 cancelled, 15 made, nothing else touched";
  // An entry that is still unreadable falls back to -1, which is not among the pending
  // identifiers. The key must therefore hold the number of a real reminder.
  EXPECT_TRUE(live.count(Preferences::GetInt("12_1_After8Day", -1)));
}

TEST_F(NotificationScheduleTest, PerDayKeysAndThePersistedDateForm) {
  // The key has the day before the month, without leading zeros and without the year.
  EXPECT_EQ(NotificationConsoleMake::KeyAfter8Day(Local(2027, 3, 5, 20, 30)), "5_3_After8Day");
  EXPECT_EQ(NotificationConsoleMake::KeyAfter8Day(Local(2027, 12, 31, 19, 30)), "31_12_After8Day");
  // The Unix epoch: its ticks since year 1 with the local mark in the top bit (so negative).
  const DateTime epoch{};
  // The lowest 64-bit value is written as a subtraction because its positive part does not fit a
  // long long literal. No zone offset is added, though local time was an hour ahead of the epoch
  // in this zone.
  EXPECT_EQ(NotificationConsoleMake::ToBinary(epoch), int64_t(621355968000000000LL - 9223372036854775807LL - 1));
  // An evening on the very day summer time begins, so the round trip would show an hour lost to
  // the change.
  const DateTime t = Local(2027, 3, 28, 20, 30);
  EXPECT_EQ(NotificationConsoleMake::GetTimeByBinaryNumber(std::to_string(NotificationConsoleMake::ToBinary(t))), t);
  // Zero, empty text, digits followed by letters and a number too large for 64 bits must all give
  // the earliest date instead of failing or being read in part.
  for (const char* earliest : {"0", "", "12abc", "99999999999999999999"}) {
    const std::tm tm = Parts(NotificationConsoleMake::GetTimeByBinaryNumber(earliest));
    EXPECT_EQ(tm.tm_year + 1900, 1) << earliest;
    // The first of January at local midnight: month 0 times 100, plus day 1 times 10, plus hour 0,
    // makes 10.
    EXPECT_EQ(tm.tm_mon * 100 + tm.tm_mday * 10 + tm.tm_hour, 10) << earliest;
  }
}

TEST(NotificationIcons, BothIconsAreSpriteResources) {
  // The same two names are expected on each scheduled notification in the first-run test; here
  // they have to lead to sprites with a real width.
  for (const char* name : {"icon_small", "icon_large"}) {
    auto sprite = engine::Sprites::Get(name);
    ASSERT_NE(sprite, nullptr) << name;
    EXPECT_GT(sprite->size().x, 0) << name;
  }
}
