// The desktop notification service: identifiers, the persisted pending list, delivery while
// running and expiry of what fell due while the game was away.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/DeferredSaves.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/sdk/Notifications.h"
#include "engine/time/Clock.h"

namespace fs = std::filesystem;
using engine::LocalNotification;
using engine::NotificationManager;
using engine::PendingNotification;
using namespace std::chrono_literals;

// Drives a notification manager through scheduling, cancelling, stepping and relaunching, and
// checks which events fire and what a JSON store on disk keeps. Every test starts with an empty
// data folder and a clock frozen at now_, which moves when a test adds to it. Launch plays a fresh
// start of the game: it rebuilds the world over the same folder, so pending items reach the next
// launch through the stored file. Schedule and Frame then act on that world, and the events
// collect as identifiers in delivered_ and expired_.
class NotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("storybet-notify-" + std::to_string(::getpid()));
    // The name holds the process id but not the test, so tests run in one process share it; wiping
    // it here keeps one test's store out of the next.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    savedDataDir_ = engine::Paths::DataDir();
    engine::Paths::SetDataDir(dir_);
    // Stored delivery times are text with whole seconds, so a fraction left in now_ would make the
    // equality check on deliveryTime fail after a relaunch.
    now_ = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    // The override reads now_ through the fixture at each call, so adding to now_ moves the
    // engine's time at once. TearDown must remove it before the fixture is gone.
    engine::DateTimeSource::SetOverride([this] { return now_; });
    engine::Log::SetEnabled(true);
    engine::Log::SetQuiet(true);
    engine::Log::SetSink([this](engine::Log::Level, const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    // The world goes first: a service that ends may still write a waiting change, and that has to
    // happen while the data folder, clock and sink are still the test's own.
    world_.reset();
    engine::Log::SetSink({});
    engine::Log::SetQuiet(false);
    engine::DateTimeSource::SetOverride({});
    engine::Paths::SetDataDir(savedDataDir_);
    std::error_code ec;
    // The error code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  /// A fresh run: a new world with one manager whose events are recorded from the start.
  NotificationManager& Launch() {
    // The old world must end before the new one is built, so that its last change is in the store
    // when the new service reads it. Assigning the new world directly would build it first.
    world_.reset();
    world_ = std::make_unique<engine::World>();
    auto* m = world_->CreateObject("Notifications")->AddComponent<NotificationManager>();
    m->SubscribeDelivered([this](const PendingNotification& p) { delivered_.push_back(p.id()); });
    m->SubscribeExpired([this](const PendingNotification& p) { expired_.push_back(p.id()); });
    // Events recorded in an earlier launch of the same test are dropped, so checks made after
    // Launch concern this run alone.
    delivered_.clear();
    expired_.clear();
    return *m;
  }
  // Takes the delivery time relative to now_, where a negative value means already past, and fills
  // the other fields so that the restart test can compare them one by one.
  int32_t Schedule(NotificationManager& m, const std::string& title, std::chrono::minutes in,
                   bool reschedule = true) {
    LocalNotification n = m.CreateNotification();
    n.title = title;
    n.body = title + " body";
    n.group = "game_channel";
    n.deliveryTime = now_ + in;
    n.smallIcon = "icon_small";
    n.largeIcon = "icon_large";
    n.badgeNumber = 7;
    return m.Schedule(n, reschedule).id();
  }
  // One step advances the world by a sixtieth of a second but leaves now_ alone, so stepping by
  // itself makes nothing fall due.
  void Frame() { world_->Step(1.0f / 60.0f); }

  fs::path dir_, savedDataDir_;
  std::chrono::system_clock::time_point now_;
  std::unique_ptr<engine::World> world_;
  std::vector<int32_t> delivered_, expired_;
  std::vector<std::string> log_;
};

TEST_F(NotificationsTest, IdsIncreaseFromOneAndAreNeverReusedAcrossRestarts) {
  NotificationManager* m = &Launch();
  EXPECT_EQ(Schedule(*m, "a", 60min), 1);
  EXPECT_EQ(Schedule(*m, "b", 60min), 2);
  EXPECT_EQ(Schedule(*m, "c", 90min), 3);
  m->Cancel(3);  // the highest identifier gone: it must still not come back
  m->Cancel(2);

  m = &Launch();
  const auto& pending = m->Service().pending();
  ASSERT_EQ(pending.size(), 1u);
  const LocalNotification& n = pending[0].notification;
  EXPECT_EQ(pending[0].id(), 1);
  EXPECT_EQ(n.title, "a");
  EXPECT_EQ(n.body, "a body");
  EXPECT_EQ(n.group, "game_channel");
  EXPECT_EQ(n.deliveryTime, now_ + 60min);
  EXPECT_EQ(n.smallIcon, "icon_small");
  EXPECT_EQ(n.largeIcon, "icon_large");
  EXPECT_EQ(n.badgeNumber, 7);
  EXPECT_TRUE(pending[0].reschedule);
  // Only item 1 is still pending, so counting on from the highest stored entry would give 2. The
  // expected 4 shows that the counter itself is persisted.
  EXPECT_EQ(Schedule(*m, "d", 60min), 4);
  EXPECT_FALSE(fs::exists(dir_ / "notifications.json.tmp"));
}

TEST_F(NotificationsTest, ChangesWithinAFrameAreWrittenOnceAndAServiceGoingAwayWritesItsLast) {
  // The write count runs on through the process, so the test compares a difference.
  const long long before = engine::DeferredSaves::writes();
  {
    engine::DeferredSaves::Scope frame;
    NotificationManager& m = Launch();
    // These take identifiers 1 to 15 and cancel each again, 30 changes in all; "kept" then gets
    // 16, the number checked after the relaunch.
    for (int i = 0; i < 15; ++i) m.Cancel(Schedule(m, "r" + std::to_string(i), 60min));
    Schedule(m, "kept", 30min);
    EXPECT_FALSE(fs::exists(dir_ / "notifications.json"));
    world_.reset();  // the service ends inside the frame: its change must not wait for a dead owner
    EXPECT_TRUE(fs::exists(dir_ / "notifications.json"));
  }
  // The write made when the service ended is the only one: closing the scope adds no second.
  EXPECT_EQ(engine::DeferredSaves::writes() - before, 1);
  const auto& pending = Launch().Service().pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].notification.title, "kept");
  EXPECT_EQ(pending[0].id(), 16);
}

TEST_F(NotificationsTest, ATitleCutInsideACharacterIsSavedWithItsBadByteReplaced) {
  {
    engine::DeferredSaves::Scope frame;
    NotificationManager& m = Launch();
    Schedule(m, "Caf\xc3", 60min);  // "Café" cut inside its last character
    Schedule(m, "kept", 30min);
  }
  const auto& pending = Launch().Service().pending();
  ASSERT_EQ(pending.size(), 2u);
  // The lone first byte of a two-byte character comes back as U+FFFD, and the entry after it
  // survives as well.
  EXPECT_EQ(pending[0].notification.title, "Caf\xef\xbf\xbd");
  EXPECT_EQ(pending[1].notification.title, "kept");
}

TEST_F(NotificationsTest, CancelOfAnUnknownOrStaleIdChangesNothing) {
  NotificationManager& m = Launch();
  Schedule(m, "a", 60min);
  const int32_t stale = Schedule(m, "b", 60min);
  Schedule(m, "c", 60min);
  m.Cancel(stale);
  const auto before = fs::last_write_time(dir_ / "notifications.json");
  // One identifier already cancelled, two below the first ever given, and one not given yet.
  for (int32_t id : {stale, 0, -1, 99}) {
    EXPECT_FALSE(m.Service().Cancel(id)) << id;
    EXPECT_EQ(m.Service().pending().size(), 2u) << id;
  }
  EXPECT_EQ(fs::last_write_time(dir_ / "notifications.json"), before) << "no needless rewrite";
}

TEST_F(NotificationsTest, DueWhileRunningIsDeliveredAndDueWhileAwayExpiresAtTheNextStart) {
  NotificationManager* m = &Launch();
  const int32_t soon = Schedule(*m, "Soon", 10min);
  const int32_t later = Schedule(*m, "Later", 120min);
  // At 600 minutes this is still far from due when the game restarts at 195, so its absence then
  // comes from the reschedule flag and not from expiry.
  const int32_t runOnly = Schedule(*m, "This run only", 600min, /*reschedule=*/false);
  Frame();
  EXPECT_TRUE(delivered_.empty());
  // At 15 minutes "Soon" (10) is due and "Later" (120) is not. The second frame shows that a
  // delivered item does not fire again.
  now_ += 15min;
  Frame();
  Frame();
  EXPECT_EQ(delivered_, std::vector<int32_t>{soon}) << "once";
  EXPECT_TRUE(expired_.empty());
  EXPECT_NE(std::find(log_.begin(), log_.end(), "Toast: Soon | Soon body"), log_.end());

  now_ += 3h;  // the game is not running when "Later" falls due
  m = &Launch();
  Frame();
  EXPECT_EQ(expired_, std::vector<int32_t>{later});
  EXPECT_TRUE(delivered_.empty());
  EXPECT_TRUE(m->Service().pending().empty()) << "an item kept for one run only is gone: " << runOnly;
  m = &Launch();
  Frame();
  EXPECT_TRUE(expired_.empty()) << "removed for good";
}

TEST_F(NotificationsTest, DueWhileTheWindowWasAwayExpiresOnFocusRegain) {
  NotificationManager& m = Launch();
  const int32_t id = Schedule(m, "Away", 1min);
  Frame();
  world_->BroadcastFocus(false);
  now_ += 5min;
  world_->BroadcastFocus(true);
  // Checked before the next frame: regaining focus must itself expire the item, or that frame
  // would deliver it.
  EXPECT_EQ(expired_, std::vector<int32_t>{id});
  Frame();
  EXPECT_TRUE(delivered_.empty());
}

TEST_F(NotificationsTest, AnUnreadableStoreStartsEmptyAndAPastDateScheduledNowIsDelivered) {
  { std::ofstream(dir_ / "notifications.json") << "{ not json"; }
  NotificationManager& m = Launch();
  EXPECT_TRUE(m.Service().pending().empty());
  // An overdue item found in the store at a start expires, but one scheduled with a past date
  // while the game runs counts as delivered.
  const int32_t id = Schedule(m, "Past", -30min);
  Frame();
  EXPECT_EQ(delivered_, std::vector<int32_t>{id}) << "handed over unchanged, so shown at once";
  EXPECT_TRUE(expired_.empty());
}

// Whatever the store holds, the start neither throws nor keeps an entry it cannot read whole.
TEST_F(NotificationsTest, HostileStoresAndEntriesAreRefusedAndAStaleTemporaryRemoved) {
  const std::string when = engine::NotificationService::FormatLocal(now_ + 60min);
  // Has just three fields, so an entry without the optional ones must still load.
  const std::string good = R"({"id": 4, "title": "Kept", "deliveryTime": ")" + when + R"("})";
  // Each store text comes with the number of entries that must survive. The first two fail as a
  // whole: a number beyond double range, and 3000 nested arrays. The others hold one bad entry
  // beside a good one; 4294967306 is 2^32 + 10 and would pass as 10 if cut to 32 bits.
  const std::vector<std::pair<std::string, size_t>> stores = {
      {R"({"nextId": 1e400, "pending": []})", 0},
      {R"({"pending": [)" + std::string(3000, '[') + "]}", 0},
      {R"({"pending": [{"id": 5, "title": 7, "deliveryTime": ")" + when + R"("}, )" + good + "]}", 1},
      {R"({"pending": [{"id": 5, "reschedule": "yes", "deliveryTime": ")" + when + R"("}, )" + good + "]}", 1},
      {R"({"pending": [{"id": 5, "badgeNumber": 4294967306, "deliveryTime": ")" + when + R"("}, )" + good + "]}", 1},
  };
  for (const auto& [text, kept] : stores) {
    SCOPED_TRACE(text.substr(0, 60));
    { std::ofstream(dir_ / "notifications.json") << text; }
    { std::ofstream(dir_ / "notifications.json.tmp") << "{\"pend"; }
    NotificationManager& m = Launch();
    // A fatal check, because the next lines index the first entry.
    ASSERT_EQ(m.Service().pending().size(), kept);
    if (kept) {
      EXPECT_EQ(m.Service().pending()[0].notification.title, "Kept");
    }
    EXPECT_FALSE(fs::exists(dir_ / "notifications.json.tmp"));
  }
}

TEST_F(NotificationsTest, LocalTimeTextRoundTrips) {
  // A winter date, a summer date and a leap day, so that an hour's shift for daylight saving or a
  // lost day would show.
  for (const char* text : {"2027-01-10T14:10:00", "2027-07-01T00:00:59", "2028-02-29T23:59:00"})
    EXPECT_EQ(engine::NotificationService::FormatLocal(*engine::NotificationService::ParseLocal(text)), text);
  EXPECT_FALSE(engine::NotificationService::ParseLocal("2027-01-10 14:10").has_value());
}
