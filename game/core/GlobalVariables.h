#pragma once
// A process-wide dictionary from string to a value of any type. Set takes the lock; Get reads
// without it (all readers run on the main thread).
#include <any>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/io/Log.h"

class GlobalVariables {
 public:
  static void Set(const std::string& key, std::any value);

  /// The stored value as a T; none when the key is missing or holds nothing. A value of another
  /// type is the caller's error: it is logged and reads as none.
  template <class T>
  static std::optional<T> Get(const std::string& key) {
    auto* dict = variablesDictionary().get();
    if (!dict) return std::nullopt;
    auto it = dict->find(key);
    if (it == dict->end() || !it->second.has_value()) return std::nullopt;
    if (const T* v = std::any_cast<T>(&it->second)) return *v;
    engine::Log::Error("GlobalVariables: '" + key + "' holds a value of another type");
    return std::nullopt;
  }

  static const std::map<std::string, std::any>& GetAll();
  static const std::map<std::string, std::any>& VariablesDictionary() { return GetAll(); }

 private:
  static std::mutex& lockObject();
  static std::unique_ptr<std::map<std::string, std::any>>& variablesDictionary();
};
