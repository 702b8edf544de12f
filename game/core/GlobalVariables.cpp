/*
 * Keeps one process-wide map from string to std::any in function-local statics, so the mutex and
 * the map are each built on first use, whatever order other static objects are initialised in.
 */
#include "game/core/GlobalVariables.h"

std::mutex& GlobalVariables::lockObject() {
  static std::mutex m;
  return m;
}

std::unique_ptr<std::map<std::string, std::any>>& GlobalVariables::variablesDictionary() {
  static std::unique_ptr<std::map<std::string, std::any>> dict = std::make_unique<std::map<std::string, std::any>>();
  return dict;
}

void GlobalVariables::Set(const std::string& key, std::any value) {
  std::lock_guard lock(lockObject());
  auto& dict = variablesDictionary();
  if (!dict) dict = std::make_unique<std::map<std::string, std::any>>();
  (*dict)[key] = std::move(value);
}

const std::map<std::string, std::any>& GlobalVariables::GetAll() { return *variablesDictionary(); }
