#include "engine/io/Preferences.h"

#include "engine/io/SyncedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/io/DeferredSaves.h"
#include "engine/io/JsonText.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using Value = std::variant<int32_t, float, std::string>;
using ValueMap = std::map<std::string, Value>;

struct Store {
  std::mutex mutex;
  bool open = false;
  fs::path file;
  ValueMap values;
  std::string written;  // the text this process last wrote to `file`: an unchanged store is not rewritten
};

Store& TheStore() {
  static Store s;
  return s;
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) { return fs::path(file.string() + suffix); }

// Shortest decimal that reads back as the same float, so the file shows 0.1 rather than the
// double expansion of 0.1f.
Json FloatToJson(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = f;
  std::from_chars(buf, res.ptr, d);
  return d;
}

bool JsonToFloat(const Json& v, float& out) {
  if (v.is_number()) {
    // A number beyond the float range is not something this store wrote.
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s == "NaN") { out = std::numeric_limits<float>::quiet_NaN(); return true; }
    if (s == "Infinity") { out = std::numeric_limits<float>::infinity(); return true; }
    if (s == "-Infinity") { out = -std::numeric_limits<float>::infinity(); return true; }
  }
  return false;
}

bool JsonToInt(const Json& v, int32_t& out) {
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    if (u > uint64_t(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  if (v.is_number_integer()) {
    auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(i);
    return true;
  }
  return false;
}

Json ToJson(const ValueMap& values) {
  Json ints = Json::object(), floats = Json::object(), strings = Json::object();
  for (const auto& [key, value] : values) {
    if (auto* i = std::get_if<int32_t>(&value)) ints[key] = *i;
    else if (auto* f = std::get_if<float>(&value)) floats[key] = FloatToJson(*f);
    else strings[key] = std::get<std::string>(value);
  }
  return Json{{"version", 1}, {"ints", ints}, {"floats", floats}, {"strings", strings}};
}

// Reads a store file. False with the reason when it cannot be read or is not a store of this
// version: the caller then treats it as corrupt.
bool ReadStoreFile(const fs::path& file, ValueMap& out, std::string& reason) {
  out.clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    reason = "cannot be opened";
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  if (in.bad()) {
    reason = "cannot be read";
    return false;
  }
  JsonText::Problem problem;
  std::optional<Json> parsed = JsonText::Parse(buf.str(), problem);
  if (!parsed) {
    reason = problem.reason + " at " + problem.pointer;
    return false;
  }
  const Json& j = *parsed;
  if (!j.is_object()) {
    reason = "not a JSON object";
    return false;
  }
  auto version = j.find("version");
  if (version == j.end() || !version->is_number_integer() || version->get<int64_t>() != 1) {
    reason = "no \"version\": 1";
    return false;
  }
  auto section = [&](const char* name, auto convert) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_object()) {
      reason = std::string("\"") + name + "\" is not an object";
      return false;
    }
    for (auto e = it->begin(); e != it->end(); ++e) {
      if (!convert(e.key(), e.value())) {
        reason = std::string("bad value for \"") + e.key() + "\" in \"" + name + "\"";
        return false;
      }
    }
    return true;
  };
  bool ok = section("ints", [&](const std::string& k, const Json& v) {
              int32_t i = 0;
              if (!JsonToInt(v, i)) return false;
              out[k] = i;
              return true;
            }) &&
            section("floats", [&](const std::string& k, const Json& v) {
              float f = 0;
              if (!JsonToFloat(v, f)) return false;
              out[k] = f;
              return true;
            }) &&
            section("strings", [&](const std::string& k, const Json& v) {
              if (!v.is_string()) return false;
              out[k] = v.get<std::string>();
              return true;
            });
  if (!ok) out.clear();
  return ok;
}

fs::path MoveAside(const fs::path& file, bool& moved) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    fs::path aside = WithSuffix(file, ".corrupt-" + std::to_string(n));
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    fs::rename(file, aside, ec);
    moved = !ec;
    return aside;
  }
}

// A save writes and syncs "<file>.tmp", renames the file to ".bak", then the temporary over the
// file. Cut short before the first rename, the file is the last save and the temporary is junk;
// between the renames, the file is missing and the temporary, complete, is the last save.
void RecoverInterruptedSave(const fs::path& file) {
  std::error_code ec;
  const fs::path tmp = WithSuffix(file, ".tmp");
  if (!fs::exists(fs::symlink_status(tmp, ec))) return;
  ValueMap values;
  std::string reason;
  if (!fs::exists(fs::symlink_status(file, ec)) && ReadStoreFile(tmp, values, reason)) {
    fs::rename(tmp, file, ec);
    if (!ec) {
      Log::Warning("Preferences: a save was cut short; '" + tmp.string() + "' holds it complete and becomes '" +
                   file.string() + "'");
      return;
    }
  }
  fs::remove(tmp, ec);
  Log::Warning("Preferences: removed '" + tmp.string() + "', left by a save that was cut short");
}

void OpenLocked(Store& s, const fs::path& file) {
  s.file = file;
  s.values.clear();
  s.open = true;
  std::error_code ec;
  std::string reason;
  std::string problem;  // what happened to the main file, for the log line
  RecoverInterruptedSave(file);
  if (fs::exists(fs::symlink_status(file, ec))) {
    if (ReadStoreFile(file, s.values, reason)) return;
    bool moved = false;
    fs::path aside = MoveAside(file, moved);
    problem = "Preferences: '" + file.string() + "' is corrupt (" + reason + "); " +
              (moved ? "moved it to '" + aside.string() + "'" : "could not move it to '" + aside.string() + "'");
  }
  // No readable main file: fall back on the copy the last successful save kept.
  fs::path bak = WithSuffix(file, ".bak");
  if (fs::exists(fs::symlink_status(bak, ec))) {
    std::string bakReason;
    if (ReadStoreFile(bak, s.values, bakReason)) {
      if (!problem.empty()) Log::Error(problem + " and using the last good copy '" + bak.string() + "'");
      else Log::Warning("Preferences: '" + file.string() + "' is missing; using the last good copy '" + bak.string() + "'");
      return;
    }
    s.values.clear();
    // Kept aside too: the next saves would replace it, and what it holds may still be rescued.
    bool moved = false;
    fs::path aside = MoveAside(bak, moved);
    Log::Error((problem.empty() ? "Preferences: '" + file.string() + "' is missing" : problem) +
               "; the last good copy '" + bak.string() + "' is unreadable too (" + bakReason + ")" +
               (moved ? ", moved it to '" + aside.string() + "'" : "") + "; starting empty");
    return;
  }
  if (!problem.empty()) Log::Error(problem + "; no earlier copy, starting empty");
}

bool WriteStore();

Store& Opened() {
  Store& s = TheStore();
  if (!s.open) OpenLocked(s, Preferences::DefaultFile());
  return s;
}

}  // namespace

fs::path Preferences::DefaultFile() { return Paths::DataDir() / "prefs.json"; }

void Preferences::Open(const fs::path& file) {
  DeferredSaves::Flush(&TheStore());  // a save asked for this frame belongs to the old file
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  s.written.clear();
  OpenLocked(s, file);
}

fs::path Preferences::File() {
  std::lock_guard lock(TheStore().mutex);
  return Opened().file;
}

int32_t Preferences::GetInt(const std::string& key, int32_t def) {
  std::lock_guard lock(TheStore().mutex);
  auto& v = Opened().values;
  auto it = v.find(key);
  if (it == v.end()) return def;
  auto* i = std::get_if<int32_t>(&it->second);
  return i ? *i : def;
}

void Preferences::SetInt(const std::string& key, int32_t value) {
  std::lock_guard lock(TheStore().mutex);
  Opened().values[key] = value;
}

float Preferences::GetFloat(const std::string& key, float def) {
  std::lock_guard lock(TheStore().mutex);
  auto& v = Opened().values;
  auto it = v.find(key);
  if (it == v.end()) return def;
  auto* f = std::get_if<float>(&it->second);
  return f ? *f : def;
}

void Preferences::SetFloat(const std::string& key, float value) {
  std::lock_guard lock(TheStore().mutex);
  Opened().values[key] = value;
}

std::string Preferences::GetString(const std::string& key, const std::string& def) {
  std::lock_guard lock(TheStore().mutex);
  auto& v = Opened().values;
  auto it = v.find(key);
  if (it == v.end()) return def;
  auto* s = std::get_if<std::string>(&it->second);
  return s ? *s : def;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(TheStore().mutex);
  Opened().values[key] = value;
}

bool Preferences::HasKey(const std::string& key) {
  std::lock_guard lock(TheStore().mutex);
  return Opened().values.count(key) > 0;
}

void Preferences::DeleteKey(const std::string& key) {
  std::lock_guard lock(TheStore().mutex);
  Opened().values.erase(key);
}

void Preferences::DeleteAll() {
  std::lock_guard lock(TheStore().mutex);
  Opened().values.clear();
}

bool Preferences::Save() {
  if (DeferredSaves::deferring()) {
    DeferredSaves::Request(&TheStore(), [] { WriteStore(); });
    return true;
  }
  return WriteStore();
}

namespace {

bool WriteStore() {
  std::lock_guard lock(TheStore().mutex);
  Store& s = Opened();
  const std::string text = ToJson(s.values).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const fs::path tmp = WithSuffix(s.file, ".tmp");
  const fs::path bak = WithSuffix(s.file, ".bak");
  std::error_code ec;
  if (text == s.written && fs::exists(fs::symlink_status(s.file, ec))) return true;
  std::string error;
  if (!MakeFolder(s.file.parent_path(), error)) {
    Log::Error("Preferences: " + error + "; nothing saved");
    return false;
  }
  if (!WriteFileSynced(tmp, text, error)) {
    Log::Error("Preferences: cannot write '" + tmp.string() + "' (" + error + "); nothing saved");
    fs::remove(tmp, ec);
    return false;
  }
  // The current file was read or written successfully by this store: it is the last good copy.
  // A second link to it (rather than a rename) keeps the file itself in place until the new one
  // replaces it in one step, so no moment of the save leaves it missing.
  if (fs::exists(fs::symlink_status(s.file, ec))) {
    fs::remove(bak, ec);
    fs::create_hard_link(s.file, bak, ec);
    if (ec) fs::copy_file(s.file, bak, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      Log::Error("Preferences: cannot keep '" + bak.string() + "' (" + ec.message() + "); nothing saved");
      fs::remove(tmp, ec);
      return false;
    }
  }
  fs::rename(tmp, s.file, ec);
  if (ec) {
    Log::Error("Preferences: cannot rename '" + tmp.string() + "' to '" + s.file.string() + "' (" + ec.message() + ")");
    return false;
  }
  s.written = text;
  SyncDirectoryLater(s.file.parent_path());
  return true;
}

}  // namespace

}  // namespace engine
