/*
 * Keeps pending notifications in memory and in a JSON store, and raises each to subscribers once
 * its time has come. The store is read on first need through EnsureLoaded; changes to the list
 * then go through Save, which hands the actual writing to WriteStore as a deferred job. Sweep
 * takes due items out of the list and reports them as either delivered or expired. At the first
 * frame, overdue items from earlier runs expire, and after that every frame delivers what is due.
 */
#include "engine/sdk/Notifications.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>
#include <optional>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/io/DeferredSaves.h"
#include "engine/io/JsonText.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/SyncedFile.h"
#include "engine/time/Clock.h"

STORYBET_REGISTER_COMPONENT(engine::NotificationManager, "NotificationManager")

namespace engine {

namespace fs = std::filesystem;
using TimePoint = LocalNotification::TimePoint;

namespace {

constexpr int kStoreVersion = 1;

// Every key an entry holds has the type the reader takes, so that no read of it can throw or
// truncate.
bool ReadableEntry(const Json& e) {
  // Absent keys are accepted, since the reader has a default or a check of its own for them; only
  // a present key of the wrong type rejects the entry.
  for (const char* key : {"title", "body", "group", "deliveryTime", "smallIcon", "largeIcon"})
    if (e.contains(key) && !e[key].is_string()) return false;
  if (e.contains("reschedule") && !e["reschedule"].is_boolean()) return false;
  if (e.contains("badgeNumber")) {
    const Json& b = e["badgeNumber"];
    if (!b.is_number_integer()) return false;
    // Signed and unsigned values are tested in their own type, so 3000000000 is refused instead of
    // wrapping to a negative int.
    if (b.is_number_unsigned() ? !std::in_range<int>(b.get<unsigned long long>()) : !std::in_range<int>(b.get<long long>()))
      return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- local time text

std::string NotificationService::FormatLocal(TimePoint t) {
  // Fractions of a second are dropped: a time ending in 09.900 is stored as 09, so after a reload
  // it falls due slightly earlier.
  std::time_t secs = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm tm{};
  localtime_r(&secs, &tm);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::optional<TimePoint> NotificationService::ParseLocal(const std::string& text) {
  std::tm tm{};
  char tail = 0;
  // The seventh conversion catches trailing text: "2026-12-26T14:05:09Z" yields 7 instead of 6 and
  // is refused, as is a text with a field missing.
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec, &tail) != 6)
    return std::nullopt;
  // tm counts years from 1900 and months from 0, so 2026-12 becomes 126 and 11.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // A negative value lets mktime work out whether daylight saving applies on that date. It also
  // normalises the fields, so 2026-02-30 reads as 2 March.
  tm.tm_isdst = -1;
  std::time_t secs = std::mktime(&tm);
  if (secs == std::time_t(-1)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(secs);
}

// ---------------------------------------------------------------- service

NotificationService::NotificationService(World&) {}

// The deferred save captures this, so it has to be settled before the members are destroyed.
NotificationService::~NotificationService() { DeferredSaves::Flush(this); }

fs::path NotificationService::StoreFile() { return Paths::DataDir() / "notifications.json"; }

void NotificationService::Initialize(std::vector<NotificationChannel> channels) {
  EnsureLoaded();
  channels_ = std::move(channels);
}

void NotificationService::EnsureLoaded() {
  if (loaded_) return;
  // Set before loading, so a store that cannot be read is not tried again; the service then
  // carries on with an empty list.
  loaded_ = true;
  Load();
}

void NotificationService::Load() {
  items_.clear();
  nextId_ = 1;
  const fs::path file = StoreFile();
  std::error_code ec;
  // A save cut short leaves its temporary; the store itself is still the last complete one.
  fs::path tmp = file;
  tmp += ".tmp";
  // symlink_status looks at the link itself, so a dangling link under this name is found and
  // removed too.
  if (fs::exists(fs::symlink_status(tmp, ec))) fs::remove(tmp, ec);
  if (!fs::exists(file, ec)) return;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  JsonText::Problem problem;
  std::optional<Json> parsed = JsonText::Parse(text.str(), problem);
  if (!parsed || !parsed->is_object()) {
    Log::Error("Notifications: cannot read '" + file.string() + "' (" +
               (parsed ? std::string("not an object") : problem.reason + " at " + problem.pointer) +
               "); starting with no pending notifications");
    return;
  }
  const Json& doc = *parsed;
  const Json& next = doc.value("nextId", Json(1));
  // A missing, non-integer or non-positive counter falls back to 1; the entries read below raise
  // it as needed.
  if (next.is_number_integer()) nextId_ = std::max<int64_t>(1, next.get<int64_t>());
  const Json& list = doc.value("pending", Json::array());
  if (!list.is_array()) return;
  for (const Json& e : list) {
    if (!e.is_object() || !ReadableEntry(e)) {
      Log::Warning("Notifications: skipped an unreadable pending entry");
      continue;
    }
    const Json& idValue = e.value("id", Json());
    auto when = ParseLocal(e.value("deliveryTime", std::string()));
    if (!idValue.is_number_integer() || !when) {
      Log::Warning("Notifications: skipped an unreadable pending entry");
      continue;
    }
    const int64_t id = idValue.get<int64_t>();
    // Keeps identifiers within 1 to the int32_t maximum, so the narrowing cast below loses
    // nothing.
    if (id < 1 || id > std::numeric_limits<int32_t>::max()) continue;
    // A damaged counter must still never hand out an identifier that is already in use.
    nextId_ = std::max(nextId_, id + 1);
    Item item;
    item.fromEarlierRun = true;
    // An entry without the flag counts as rescheduled, so it outlives the run that made it.
    item.record.reschedule = e.value("reschedule", true);
    LocalNotification& n = item.record.notification;
    n.id = int32_t(id);
    n.title = e.value("title", std::string());
    n.body = e.value("body", std::string());
    n.group = e.value("group", std::string());
    n.deliveryTime = *when;
    n.smallIcon = e.value("smallIcon", std::string());
    n.largeIcon = e.value("largeIcon", std::string());
    if (e.contains("badgeNumber") && e["badgeNumber"].is_number_integer()) n.badgeNumber = e["badgeNumber"].get<int>();
    items_.push_back(std::move(item));
  }
  // Items scheduled only for the run that made them end with it, unless already overdue (those
  // expire at the first frame like the others).
  const TimePoint now = DateTimeSource::Now();
  const size_t before = items_.size();
  std::erase_if(items_, [&](const Item& i) { return !i.record.reschedule && i.record.notification.deliveryTime > now; });
  if (items_.size() != before) Save();
}

void NotificationService::Save() {
  // Captures this rather than a copy of the list, so the file gets the items as they stand when
  // the job runs.
  DeferredSaves::Request(this, [this] { WriteStore(); });
}

void NotificationService::WriteStore() {
  Json list = Json::array();
  for (const Item& i : items_) {
    const LocalNotification& n = i.record.notification;
    Json e = {{"id", i.record.id()},
              {"title", n.title},
              {"body", n.body},
              {"group", n.group},
              {"deliveryTime", FormatLocal(n.deliveryTime)},
              {"smallIcon", n.smallIcon},
              {"largeIcon", n.largeIcon},
              {"reschedule", i.record.reschedule}};
    if (n.badgeNumber) e["badgeNumber"] = *n.badgeNumber;
    list.push_back(std::move(e));
  }
  Json doc = {{"version", kStoreVersion}, {"nextId", nextId_}, {"pending", std::move(list)}};
  const fs::path file = StoreFile();
  const std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  std::error_code ec;
  // Unchanged text is not written again unless the file has disappeared. written_ is set only
  // after a successful rename, so a failed write does not block the next attempt.
  if (text == written_ && fs::exists(file, ec)) return;
  // The temporary sits in the same folder, so the rename stays within one file system and swaps
  // the complete new file in for the old one.
  fs::path tmp = file;
  tmp += ".tmp";
  std::string error;
  if (!MakeFolder(file.parent_path(), error)) {
    Log::Error("Notifications: " + error);
    return;
  }
  if (!WriteFileSynced(tmp, text, error)) {
    Log::Error("Notifications: cannot write '" + tmp.string() + "' (" + error + ")");
    fs::remove(tmp, ec);
    return;
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    Log::Error("Notifications: cannot rename '" + tmp.string() + "' (" + ec.message() + ")");
    return;
  }
  written_ = text;
  SyncDirectoryLater(file.parent_path());
}

PendingNotification NotificationService::Schedule(LocalNotification notification, bool reschedule) {
  EnsureLoaded();
  // A positive identifier from the caller replaces the pending item that has it. The counter only
  // moves up: at 5, an explicit 9 makes it 10, while an explicit 2 leaves it at 5.
  if (notification.id && *notification.id > 0) {
    const int32_t id = *notification.id;
    std::erase_if(items_, [id](const Item& i) { return i.record.id() == id; });
    nextId_ = std::max<int64_t>(nextId_, int64_t(id) + 1);
  } else {
    // The counter is 64-bit, so it can step past the last int32_t identifier without overflowing.
    // The caller then gets a record with identifier 0, and nothing is stored.
    if (nextId_ > std::numeric_limits<int32_t>::max()) {
      Log::Error("Notifications: no identifiers left; notification \"" + notification.title + "\" not scheduled");
      notification.id = 0;
      return {std::move(notification), reschedule};
    }
    notification.id = int32_t(nextId_++);
  }
  Item item;
  item.record = {std::move(notification), reschedule};
  items_.push_back(item);
  Save();
  return item.record;
}

bool NotificationService::Cancel(int32_t id) {
  EnsureLoaded();
  const size_t before = items_.size();
  std::erase_if(items_, [id](const Item& i) { return i.record.id() == id; });
  // An unknown identifier returns false without asking for a save.
  if (items_.size() == before) return false;
  Save();
  return true;
}

const std::vector<PendingNotification>& NotificationService::pending() {
  EnsureLoaded();
  // The view is rebuilt on each call, so iterators and references into an earlier result do not
  // survive another call.
  pendingView_.clear();
  for (const Item& i : items_) pendingView_.push_back(i.record);
  return pendingView_;
}

int32_t NotificationService::nextId() {
  EnsureLoaded();
  // Clamped because the counter can stand one past the int32_t maximum, which would not fit the
  // return type.
  return int32_t(std::min<int64_t>(nextId_, std::numeric_limits<int32_t>::max()));
}

int NotificationService::SubscribeDelivered(Handler h) {
  // Both kinds of subscription draw tokens from one counter, so Unsubscribe needs no more than the
  // token.
  subscriptions_.push_back({nextToken_, true, std::move(h)});
  return nextToken_++;
}

int NotificationService::SubscribeExpired(Handler h) {
  subscriptions_.push_back({nextToken_, false, std::move(h)});
  return nextToken_++;
}

void NotificationService::Unsubscribe(int token) {
  std::erase_if(subscriptions_, [token](const Subscription& s) { return s.token == token; });
}

void NotificationService::Raise(bool delivered, const PendingNotification& record) {
  // Handlers may subscribe or unsubscribe while running: walk a copy.
  std::vector<Subscription> subs = subscriptions_;
  for (const Subscription& s : subs) {
    if (s.delivered != delivered) continue;
    // Checked against the live list before each call, so a handler removed by an earlier one in
    // this round is not run. One added during the round waits for the next.
    const bool stillThere = std::any_of(subscriptions_.begin(), subscriptions_.end(),
                                        [&](const Subscription& live) { return live.token == s.token; });
    if (stillThere && s.handler) s.handler(record);
  }
}

void NotificationService::Sweep(bool delivered, bool earlierRunsOnly) {
  const TimePoint now = DateTimeSource::Now();
  std::vector<PendingNotification> due;
  // Due items leave the list before any handler runs, so handlers can call Schedule or Cancel
  // without disturbing this walk, and no item is raised twice.
  std::erase_if(items_, [&](const Item& i) {
    const bool take = i.record.notification.deliveryTime <= now && (!earlierRunsOnly || i.fromEarlierRun);
    if (take) due.push_back(i.record);
    return take;
  });
  if (due.empty()) return;
  Save();
  for (const PendingNotification& p : due) {
    if (delivered)
      Log::Info("Toast: " + p.notification.title + " | " + p.notification.body);
    Raise(delivered, p);
  }
}

void NotificationService::ExpireOverdue() {
  EnsureLoaded();
  Sweep(/*delivered=*/false, /*earlierRunsOnly=*/false);
}

void NotificationService::OnFrameBegin() {
  EnsureLoaded();
  if (!startSwept_) {
    startSwept_ = true;
    // Limited to loaded items: one scheduled in this run before the first frame and already due is
    // left for the next sweep, which delivers it.
    Sweep(/*delivered=*/false, /*earlierRunsOnly=*/true);
  }
  Sweep(/*delivered=*/true, /*earlierRunsOnly=*/false);
}

// ---------------------------------------------------------------- manager component

NotificationService& NotificationManager::Service() { return world()->System<NotificationService>(); }

void NotificationManager::OnCreate() {
  // The service must exist from the first frame so that the start-up expiry runs then.
  Service();
}

void NotificationManager::OnApplicationFocus(bool focused) {
  // Whatever came due and has not yet been swept by a frame is reported as expired on regaining
  // focus, without a toast line in the log.
  if (focused) Service().ExpireOverdue();
}

}  // namespace engine
