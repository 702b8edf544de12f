#pragma once
// The game's local reminders: a welcome series and evening reminders on the first run, and on
// every later run fresh evening reminders in place of the ones around today. Each evening
// reminder's identifier is kept in the preferences under a key of its day and month, so that a
// later run can find and cancel it.
//
// Date-times are instants to the second (seconds keep year 1, the earliest persisted date, in
// range); every calendar step goes through local wall-clock time (localtime_r/mktime), so "day d at
// h:m" is h:m on the local clock whatever daylight saving does.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/sdk/Notifications.h"

class NotificationConsoleMake : public engine::Component {
 public:
  using DateTime = std::chrono::sys_seconds;

  static constexpr const char* ChannelId = "game_channel";

  engine::Ref<engine::NotificationManager> manager;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("manager", &NotificationConsoleMake::manager);
  }

  /// The one channel the game posts to.
  static engine::NotificationChannel GameChannel();

  /// Schedules one notification and returns its identifier. `id` -1: the service assigns one; an
  /// empty `channelId`: "game_channel".
  int SendNotification(const std::string& title, const std::string& body, DateTime deliveryTime, int id = -1,
                       std::optional<int> badgeNumber = std::nullopt, bool reschedule = true,
                       const std::string& channelId = "");
  /// The first run's date (midnight; today when none is stored) plus the given days, hours, minutes.
  DateTime GetDateTimeFromFirstOpenApp(int dayAdd, int hourAdd, int minuteAdd) const;
  /// Today's date (midnight) plus the given days, hours and minutes.
  DateTime GetDateTime(int dayAdd, int hourAdd, int minuteAdd) const;

  /// Stores `dateTime` in its persisted form (the decimal 64-bit binary form) and saves.
  static void SaveTime(const std::string& nameSave, DateTime dateTime);
  /// The reverse of SaveTime; text that is not a 64-bit integer reads as the earliest date, as "0".
  static DateTime GetTimeByBinaryNumber(const std::string& binaryString);
  /// The binary form: 100 ns ticks since 0001-01-01 00:00:00 UTC with the top bit set (local time).
  static int64_t ToBinary(DateTime dateTime);
  /// Local (top bit), universal (next bit) and unzoned (neither: ticks of the local wall clock) forms.
  static DateTime FromBinary(int64_t binary);

  /// The preference key of a reminder on this date: day + "_" + month + "_After8Day".
  static std::string KeyAfter8Day(DateTime date);

  int CreateNotiAfter8Day(DateTime datePushDay);
  void SendFirstNotificationWithSchedule();
  void SendNotificationAfter8Day();
  void CancelAllNotificationAfter8Day();
  void UpdateSendNotificationAfter8Day();
  void InitDataPushNotification();

  void QueueEvent(const std::string& eventText);
  void CancelPendingNotificationItem(const engine::PendingNotification& itemToCancel);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  /// The first run's instant from "timeOpenFirstApp"; none when absent, "0" or unreadable.
  static std::optional<DateTime> FirstOpenTime();
  engine::Routine ShowInForeground(int32_t id);
  void OnDelivered(const engine::PendingNotification& record);
  void OnExpired(const engine::PendingNotification& record);

  int deliveredToken_ = 0;
  int expiredToken_ = 0;
};
