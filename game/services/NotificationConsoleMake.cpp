/*
 * Schedules the local reminders and remembers the evening ones so that they can be replaced.
 * OnCreate registers the channel, OnEnable subscribes to the manager's events, and OnStart chooses
 * a path by the checkPushFirst flag. The first run stores its time, then sends the welcome series
 * and a batch of evening reminders; a later run cancels the recorded reminders around today and
 * schedules a new batch. Both paths go through SendNotification, and the identifier it returns for
 * an evening reminder is stored under a day-and-month key, which is what the cancelling pass looks
 * up.
 */
#include "game/services/NotificationConsoleMake.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Preferences.h"
#include "engine/time/Clock.h"
#include "game/core/DataGame.h"
#include "game/core/ListExtension.h"

STORYBET_REGISTER_COMPONENT(NotificationConsoleMake, "NotificationConsoleMake")

using engine::Preferences;
using DateTime = NotificationConsoleMake::DateTime;

namespace {

// 0001-01-01 00:00:00 to 1970-01-01 00:00:00 in 100 ns ticks, and the kind bits of the binary form.
constexpr int64_t kTicksAtUnixEpoch = 621355968000000000LL;
constexpr uint64_t kLocalKind = 0x8000000000000000ULL;
constexpr uint64_t kUtcKind = 0x4000000000000000ULL;
// The low 62 bits hold the ticks. The end of year 9999 is about 3.16e18 ticks and the mask reaches
// about 4.61e18, so no date up to then is cut.
constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFULL;
constexpr int64_t kTicksPerSecond = 10000000LL;

std::tm LocalParts(DateTime t) {
  const std::time_t secs = std::time_t(t.time_since_epoch().count());
  std::tm tm{};
  localtime_r(&secs, &tm);
  return tm;
}

// mktime also normalizes fields that are out of range, and the callers depend on it: 33 January
// becomes 2 February.
DateTime FromLocalParts(std::tm tm) {
  tm.tm_isdst = -1;  // let the zone rules decide, so the wall-clock fields are kept
  return DateTime{std::chrono::seconds(std::mktime(&tm))};
}

/// The local date of `t` at midnight, plus days, hours and minutes counted on the wall clock.
DateTime MidnightPlus(DateTime t, int dayAdd, int hourAdd, int minuteAdd) {
  std::tm tm = LocalParts(t);
  tm.tm_mday += dayAdd;
  // Hours and minutes may lie outside their usual ranges: hour 20 with minute -30 gives 19:30, and
  // hour 26 gives 02:00 on the next day.
  tm.tm_hour = hourAdd;
  tm.tm_min = minuteAdd;
  tm.tm_sec = 0;
  return FromLocalParts(tm);
}

/// `t` moved by whole calendar days, keeping its local time of day.
DateTime AddDays(DateTime t, int days) {
  std::tm tm = LocalParts(t);
  tm.tm_mday += days;
  return FromLocalParts(tm);
}

/// Whole calendar days from the local date of `from` to that of `to`.
int DaysBetween(DateTime from, DateTime to) {
  std::tm a = LocalParts(from), b = LocalParts(to);
  // Noon on both dates keeps daylight-saving shifts out of the division.
  std::tm na{}, nb{};
  na.tm_year = a.tm_year, na.tm_mon = a.tm_mon, na.tm_mday = a.tm_mday, na.tm_hour = 12;
  nb.tm_year = b.tm_year, nb.tm_mon = b.tm_mon, nb.tm_mday = b.tm_mday, nb.tm_hour = 12;
  auto hours = std::chrono::duration_cast<std::chrono::hours>(FromLocalParts(nb) - FromLocalParts(na)).count();
  // Rounds to the nearest day. Noon to noon is 23 hours when clocks go forward, and (23 + 12) / 24
  // is 1; with 25 hours, 37 / 24 is also 1. Negative spans subtract 12 so that they round the same
  // way.
  return int((hours + (hours >= 0 ? 12 : -12)) / 24);
}

std::string FormatDateTime(DateTime t) {
  std::tm tm = LocalParts(t);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// DateTime counts whole seconds, so the finer part of the clock is dropped here.
DateTime Now() { return std::chrono::floor<std::chrono::seconds>(engine::DateTimeSource::Now()); }

/// +30 or -30 with even chance.
int HalfHourOffset() { return ListExtension::RandomIndex(2) == 0 ? 30 : -30; }

// One entry of the welcome series; the day counts from the date of the first run.
struct Message {
  int day;
  int hour;  // -1: three hours after the current hour
  int badge;
  const char* title;
  const char* body;
};

// The identifiers of these messages are not stored, so the cancelling pass of a later run leaves
// them pending.
const Message kWelcomeSeries[] = {
    {0, -1, 0, "🥊🥊The king need your help!!", "->Choose the people to help the king!"},
    {1, 12, 15, "🎁Big Gift!🎁", "->Your gift is ready!Take it!"},
    {1, 20, 16, "Choose some one!!", "->The world is in danger! We need you, hero."},
    {2, 12, 25, "🎁Big Gift!🎁", "->Your gift is ready!Take it!"},
    {2, 20, 26, "Crazy story!", "->Something are wrong here."},
    {3, 12, 35, "Want some puzzle?", "->Go to physical mode my friend."},
    {4, 20, 45, "Want some love?", "->Go to love mode my friend"},
    {5, 12, 55, "Crazy people!!!", "->Go to live mode pls"},
    {6, 20, 65, "We need you!", "->Finish all story!!!"},
};

}  // namespace

// ---------------------------------------------------------------- date-time helpers

int64_t NotificationConsoleMake::ToBinary(DateTime dateTime) {
  // One second after the Unix epoch gives 10000000 + 621355968000000000 = 621355968010000000
  // ticks. The top bit then makes the result negative, so a saved time is never 0, the value
  // FirstOpenTime takes to mean that none is stored.
  const int64_t ticks = int64_t(dateTime.time_since_epoch().count()) * kTicksPerSecond + kTicksAtUnixEpoch;
  return int64_t((uint64_t(ticks) & kTicksMask) | kLocalKind);
}

DateTime NotificationConsoleMake::FromBinary(int64_t binary) {
  const uint64_t bits = uint64_t(binary);
  const int64_t unixTicks = int64_t(bits & kTicksMask) - kTicksAtUnixEpoch;
  // Division truncates toward zero: half a second before 1970 is -5000000 ticks, which gives 0
  // here and has to step down to -1.
  int64_t secs = unixTicks / kTicksPerSecond;
  if (unixTicks % kTicksPerSecond < 0) --secs;  // floor: the fraction of a second is dropped
  // Both zoned kinds are read as UTC ticks, so the seconds already are the instant.
  if (bits & (kLocalKind | kUtcKind)) return DateTime{std::chrono::seconds(secs)};
  // No zone: the ticks count the local wall clock, so rebuild the same wall-clock fields here.
  int64_t days = secs / 86400;
  // Keeps the time of day between 0 and 86399: second -1 becomes day -1, second 86399.
  if (secs % 86400 < 0) --days;
  std::tm tm{};
  tm.tm_year = 70;
  // The day count is added to 1 January 1970 and mktime finds the date: 31 days make 32 January,
  // which is 1 February.
  tm.tm_mday = 1 + int(days);
  tm.tm_sec = int(secs - days * 86400);
  return FromLocalParts(tm);
}

void NotificationConsoleMake::SaveTime(const std::string& nameSave, DateTime dateTime) {
  Preferences::SetString(nameSave, std::to_string(ToBinary(dateTime)));
  Preferences::Save();
}

DateTime NotificationConsoleMake::GetTimeByBinaryNumber(const std::string& binaryString) {
  int64_t value = 0;
  const char* end = binaryString.data() + binaryString.size();
  auto [ptr, ec] = std::from_chars(binaryString.data(), end, value);
  // The number must fill the whole text, so "12x" is refused and not read as 12.
  if (ec != std::errc() || ptr != end) value = 0;
  return FromBinary(value);
}

std::optional<DateTime> NotificationConsoleMake::FirstOpenTime() {
  const std::string stored = Preferences::GetString(DataGame::timeOpenFirstApp, "0");
  int64_t value = 0;
  const char* end = stored.data() + stored.size();
  auto [ptr, ec] = std::from_chars(stored.data(), end, value);
  if (ec != std::errc() || ptr != end || value == 0) return std::nullopt;
  return FromBinary(value);
}

DateTime NotificationConsoleMake::GetDateTimeFromFirstOpenApp(int dayAdd, int hourAdd, int minuteAdd) const {
  return MidnightPlus(FirstOpenTime().value_or(Now()), dayAdd, hourAdd, minuteAdd);
}

DateTime NotificationConsoleMake::GetDateTime(int dayAdd, int hourAdd, int minuteAdd) const {
  return MidnightPlus(Now(), dayAdd, hourAdd, minuteAdd);
}

std::string NotificationConsoleMake::KeyAfter8Day(DateTime date) {
  std::tm tm = LocalParts(date);
  // tm_mon counts from 0, hence the + 1: 5 March gives "5_3_After8Day". A second reminder on the
  // same date would replace the identifier of the first.
  return std::to_string(tm.tm_mday) + "_" + std::to_string(tm.tm_mon + 1) + "_After8Day";
}

// ---------------------------------------------------------------- scheduling

engine::NotificationChannel NotificationConsoleMake::GameChannel() {
  engine::NotificationChannel c;
  c.id = ChannelId;
  c.name = "Default Game Channel";
  c.description = "Generic notifications";
  c.showsBadge = true;
  c.lights = false;
  c.vibrates = true;
  c.highPriority = false;
  c.style = engine::NotificationStyle::Popup;
  c.privacy = engine::NotificationPrivacy::Public;
  c.vibrationPattern.clear();
  return c;
}

int NotificationConsoleMake::SendNotification(const std::string& title, const std::string& body,
                                              DateTime deliveryTime, int id, std::optional<int> badgeNumber,
                                              bool reschedule, const std::string& channelId) {
  if (!manager) {
    engine::Log::Error("NotificationConsoleMake: no notification manager; \"" + title + "\" not scheduled");
    // 0 stands for "nothing scheduled".
    return 0;
  }
  engine::LocalNotification n = manager->CreateNotification();
  if (id != -1) n.id = id;
  n.title = title;
  n.body = body;
  n.group = channelId.empty() ? ChannelId : channelId;
  n.deliveryTime = deliveryTime;
  n.smallIcon = "icon_small";
  n.largeIcon = "icon_large";
  if (badgeNumber) n.badgeNumber = *badgeNumber;
  engine::PendingNotification pending = manager->Schedule(std::move(n), reschedule);
  // Read from the scheduled record, because `n` has been moved from and may not have had its final
  // identifier.
  const int32_t assigned = pending.id();
  QueueEvent("Queued event with ID \"" + std::to_string(assigned) + "\" :" + title + " at time " +
             FormatDateTime(deliveryTime));
  return assigned;
}

int NotificationConsoleMake::CreateNotiAfter8Day(DateTime datePushDay) {
  static const char* const kTitles[] = {"Miss somethings?🤔🤔🤔", "Pick some one pls.", "Go on my king! 😴"};
  static const char* const kBodies[] = {
      "->The adventure is still going on... Let's Finsh it!",
      "->Some story wait for you.🦸\u200d♂\ufe0f🦸\u200d♂\ufe0f🦸\u200d♂\ufe0f",
      "->A true king will never stop fighting for justice!"};
  const int draw = ListExtension::RandomIndex(4);
  // Four draws share three texts: 0 and 1 pick their own, while 2 and 3 both pick the last, which
  // therefore comes up half the time.
  const int pick = draw >= 2 ? 2 : draw;
  const int id = SendNotification(kTitles[pick], kBodies[pick], datePushDay, -1, 75);
  engine::Log::Info(FormatDateTime(datePushDay) + ": index= " + std::to_string(id));
  return id;
}

void NotificationConsoleMake::SendFirstNotificationWithSchedule() {
  const DateTime now = Now();
  // Must come before the loop, since GetDateTimeFromFirstOpenApp reads this time back as its base
  // date.
  SaveTime(DataGame::timeOpenFirstApp, now);
  const int hourNow = LocalParts(now).tm_hour;
  for (const Message& m : kWelcomeSeries) {
    // A first run at 23:15 gives hour 26, which lands on 02:00 the next day. The minutes are
    // dropped, so this message comes up to an hour sooner than three hours later.
    const int hour = m.hour < 0 ? hourNow + 3 : m.hour;
    SendNotification(m.title, m.body, GetDateTimeFromFirstOpenApp(m.day, hour, 0), -1, m.badge);
  }
  SendNotificationAfter8Day();
}

void NotificationConsoleMake::SendNotificationAfter8Day() {
  // Fifteen reminders, one a day, starting after the welcome series has ended on day 6.
  for (int d = 8; d <= 22; ++d) {
    const DateTime when = GetDateTimeFromFirstOpenApp(d, 20, HalfHourOffset());
    // The offset gives 19:30 or 20:30, always on day `d` itself, so each reminder of the batch has
    // its own key.
    Preferences::SetInt(KeyAfter8Day(when), CreateNotiAfter8Day(when));
  }
  Preferences::Save();
}

void NotificationConsoleMake::CancelAllNotificationAfter8Day() {
  const DateTime now = Now();
  // The batches reach at most 22 days past their base date, so 24 days ahead covers what is
  // pending; looking back clears the keys of reminders already delivered.
  for (int i = 0; i <= 24; ++i) {
    // For i = 0 both dates are today; the second finds the key already deleted and is skipped.
    for (DateTime date : {AddDays(now, -i), AddDays(now, i)}) {
      const std::string key = KeyAfter8Day(date);
      if (!Preferences::HasKey(key)) continue;
      const int id = Preferences::GetInt(key, 0);
      Preferences::DeleteKey(key);
      if (manager) manager->Cancel(id);
    }
  }
  Preferences::Save();
}

void NotificationConsoleMake::UpdateSendNotificationAfter8Day() {
  // Has to run before the new batch is scheduled: the new keys fall inside the range it searches,
  // so afterwards it would cancel the new reminders.
  CancelAllNotificationAfter8Day();
  const DateTime now = Now();
  const DateTime firstRun = FirstOpenTime().value_or(now);
  // With a first run on 3 March and today 5 April, c is only 2, but DaysBetween gives 33, so the
  // batch counts from today.
  const int c = std::abs(LocalParts(now).tm_mday - LocalParts(firstRun).tm_mday);
  // The day-of-month difference alone misses runs a month or more after the first, which would
  // date every reminder weeks in the past; past a week since the first run, count from today.
  const bool fromToday = c > 7 || DaysBetween(firstRun, now) > 7;
  for (int d = 2; d <= 16; ++d) {
    const int m = HalfHourOffset();
    const DateTime when = fromToday ? GetDateTime(d, 20, m) : GetDateTimeFromFirstOpenApp(d, 20, m);
    Preferences::SetInt(KeyAfter8Day(when), CreateNotiAfter8Day(when));
  }
  Preferences::Save();
}

void NotificationConsoleMake::InitDataPushNotification() {
  if (Preferences::GetInt(DataGame::checkPushFirst, 0) == 0) {
    SendFirstNotificationWithSchedule();
    // Set after the series has been scheduled, so a run that stops partway takes the first-run
    // path again.
    Preferences::SetInt(DataGame::checkPushFirst, 1);
    Preferences::Save();
  } else {
    UpdateSendNotificationAfter8Day();
  }
}

// ---------------------------------------------------------------- events and logs

void NotificationConsoleMake::QueueEvent(const std::string& eventText) {
  engine::Log::Info("Queueing event with text \"" + eventText + "\"");
}

void NotificationConsoleMake::CancelPendingNotificationItem(const engine::PendingNotification& itemToCancel) {
  if (!manager) return;
  manager->Cancel(itemToCancel.id());
  engine::Log::Info("Cancelled notification with ID \"" + std::to_string(itemToCancel.id()) + "\"");
}

engine::Routine NotificationConsoleMake::ShowInForeground(int32_t id) {
  co_await engine::NextFrame();
  QueueEvent("Notification with ID \"" + std::to_string(id) + "\" shown in foreground.");
}

void NotificationConsoleMake::OnDelivered(const engine::PendingNotification& record) {
  // Passes the identifier by value, since the routine resumes a frame later, when the record may
  // no longer exist.
  StartRoutine(ShowInForeground(record.id()));
}

void NotificationConsoleMake::OnExpired(const engine::PendingNotification& record) {
  QueueEvent("Notification with title \"" + record.notification.title + "\" expired and was not displayed.");
}

void NotificationConsoleMake::OnCreate() {
  if (!manager) {
    engine::Log::Error("NotificationConsoleMake: 'manager' is not set; no notifications will be scheduled");
    return;
  }
  // The channel has to be registered before OnStart schedules anything, because the notifications
  // name it as their group.
  manager->Initialize({GameChannel()});
}

void NotificationConsoleMake::OnEnable() {
  if (!manager) return;
  // The handlers check that this component still lives: the manager may outlast it.
  engine::Ref<NotificationConsoleMake> self(this);
  // The tokens are kept so that OnDisable can remove exactly these two handlers; otherwise each
  // new OnEnable would add another pair.
  deliveredToken_ = manager->SubscribeDelivered([self](const engine::PendingNotification& r) {
    if (self) self->OnDelivered(r);
  });
  expiredToken_ = manager->SubscribeExpired([self](const engine::PendingNotification& r) {
    if (self) self->OnExpired(r);
  });
}

void NotificationConsoleMake::OnDisable() {
  if (!manager) return;
  manager->Unsubscribe(deliveredToken_);
  manager->Unsubscribe(expiredToken_);
  deliveredToken_ = expiredToken_ = 0;
}

void NotificationConsoleMake::OnStart() {
  // Returning here leaves checkPushFirst untouched, so the welcome series is still due on a later
  // run that has a manager.
  if (!manager) return;
  InitDataPushNotification();
}
