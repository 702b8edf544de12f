#pragma once
// Local notifications for the desktop build: the game schedules reminders with a wall-clock
// delivery time, and this service keeps them in a pending list that outlives the process.
//
// - Identifiers are int32 from 1, strictly increasing, kept in the store and never reused, so an
//   identifier remembered from an old run can only ever cancel its own notification.
// - The pending list lives in Paths::DataDir()/"notifications.json", rewritten atomically (a
//   synced "<file>.tmp" renamed over the file) after a change; changes within one frame of the
//   application are written once, at the end of the frame (see DeferredSaves):
//     {"version": 1, "nextId": 4,
//      "pending": [{"id": 3, "title": "..", "body": "..", "group": "game_channel",
//                   "deliveryTime": "2026-12-26T17:00:00",   // local wall-clock time
//                   "smallIcon": "icon_small", "largeIcon": "icon_large",
//                   "badgeNumber": 15,                      // absent: no badge
//                   "reschedule": true}]}
//   A notification scheduled without `reschedule` does not survive a restart.
// - While the game runs, an item whose time has come is removed and raises *delivered* (and is
//   logged as a toast line, the desktop stand-in for the system banner).
// - At start (the first frame after the store is opened) and when the window regains focus, an
//   item whose time passed while the game was not running is removed and raises *expired*.
// Events are raised on the main thread, from the service's OnFrameBegin or the focus hook.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

enum class NotificationStyle { None = 0, Popup = 1 };
enum class NotificationPrivacy { Public = 0, Private = 1, Secret = 2 };

/// How a group of notifications presents itself (a channel of the platform's settings).
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  bool showsBadge = true;
  bool lights = false;
  bool vibrates = true;
  bool highPriority = false;
  NotificationStyle style = NotificationStyle::Popup;
  NotificationPrivacy privacy = NotificationPrivacy::Public;
  /// Milliseconds on, off, on, ...; empty: the platform's own pattern.
  std::vector<int> vibrationPattern;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("id", &NotificationChannel::id);
    f.Add("name", &NotificationChannel::name);
    f.Add("description", &NotificationChannel::description);
    f.Add("showsBadge", &NotificationChannel::showsBadge);
    f.Add("lights", &NotificationChannel::lights);
    f.Add("vibrates", &NotificationChannel::vibrates);
    f.Add("highPriority", &NotificationChannel::highPriority);
    f.Add("style", &NotificationChannel::style);
    f.Add("privacy", &NotificationChannel::privacy);
    f.Add("vibrationPattern", &NotificationChannel::vibrationPattern);
  }
};

/// One notification as the game fills it in.
struct LocalNotification {
  using TimePoint = std::chrono::system_clock::time_point;
  /// Empty: the service assigns the next identifier when scheduling.
  std::optional<int32_t> id;
  std::string title;
  std::string body;
  /// The channel identifier.
  std::string group;
  /// Stored and compared as local wall-clock time (to the second).
  TimePoint deliveryTime{};
  std::string smallIcon;
  std::string largeIcon;
  std::optional<int> badgeNumber;
};

/// A scheduled notification: it always has an identifier.
struct PendingNotification {
  LocalNotification notification;
  bool reschedule = true;
  int32_t id() const { return notification.id.value_or(0); }
};

/// The per-world notification service (see the top of this file).
class NotificationService : public WorldSystem {
 public:
  using Handler = std::function<void(const PendingNotification&)>;

  explicit NotificationService(World& world);
  /// Writes a change still waiting for the end of the frame.
  ~NotificationService() override;

  /// Replaces the known channels.
  void Initialize(std::vector<NotificationChannel> channels);
  const std::vector<NotificationChannel>& channels() const { return channels_; }
  /// An empty notification.
  LocalNotification CreateNotification() const { return {}; }
  /// Adds `notification` to the pending list and saves it. Without an identifier it gets the next
  /// one; a given identifier replaces the pending item that has it. Returns the pending record (a
  /// copy; identifier 0 and nothing scheduled once the identifiers are used up).
  PendingNotification Schedule(LocalNotification notification, bool reschedule = true);
  /// Removes the pending item with this identifier; false (and nothing changes) when there is none.
  bool Cancel(int32_t id);
  const std::vector<PendingNotification>& pending();
  /// The identifier the next scheduled notification will get.
  int32_t nextId();

  /// Handlers run in subscription order; the returned token removes one.
  int SubscribeDelivered(Handler h);
  int SubscribeExpired(Handler h);
  void Unsubscribe(int token);

  /// Expires every item whose time has passed (the game was away: focus regained).
  void ExpireOverdue();
  void OnFrameBegin() override;
  int order() const override { return 50; }

  /// The store: Paths::DataDir()/"notifications.json".
  static std::filesystem::path StoreFile();
  /// Local wall-clock text "YYYY-MM-DDTHH:MM:SS" of a time point, and back (nullopt when unreadable).
  static std::string FormatLocal(LocalNotification::TimePoint t);
  static std::optional<LocalNotification::TimePoint> ParseLocal(const std::string& text);

 private:
  struct Item {
    PendingNotification record;
    bool fromEarlierRun = false;
  };
  struct Subscription {
    int token;
    bool delivered;
    Handler handler;
  };
  void EnsureLoaded();
  void Load();
  /// Asks for the store to be written (now, or at the end of the frame).
  void Save();
  void WriteStore();
  void Raise(bool delivered, const PendingNotification& record);
  /// Removes due items (only those of earlier runs when `earlierRunsOnly`) and raises for each.
  void Sweep(bool delivered, bool earlierRunsOnly);

  std::vector<NotificationChannel> channels_;
  std::vector<Item> items_;
  std::vector<PendingNotification> pendingView_;
  std::vector<Subscription> subscriptions_;
  int nextToken_ = 1;
  int64_t nextId_ = 1;
  bool loaded_ = false;
  bool startSwept_ = false;
  std::string written_;  // the text last written: an unchanged list is not rewritten
};

/// The scene's handle on the notification service, for game components to reference.
class NotificationManager : public Component {
 public:
  using Handler = NotificationService::Handler;

  void Initialize(std::vector<NotificationChannel> channels) { Service().Initialize(std::move(channels)); }
  LocalNotification CreateNotification() { return Service().CreateNotification(); }
  PendingNotification Schedule(LocalNotification notification, bool reschedule = true) {
    return Service().Schedule(std::move(notification), reschedule);
  }
  void Cancel(int32_t id) { Service().Cancel(id); }
  int SubscribeDelivered(Handler h) { return Service().SubscribeDelivered(std::move(h)); }
  int SubscribeExpired(Handler h) { return Service().SubscribeExpired(std::move(h)); }
  void Unsubscribe(int token) { Service().Unsubscribe(token); }
  NotificationService& Service();

  void OnCreate() override;
  void OnApplicationFocus(bool focused) override;
};

}  // namespace engine
