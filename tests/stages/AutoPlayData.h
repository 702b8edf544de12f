#pragma once
// A data folder for autoplay tests: made in the temporary folder with the given integer
// preferences, removed at the end of the test.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

class AutoPlayData {
 public:
  explicit AutoPlayData(const std::string& tag, const std::map<std::string, int>& prefs = {})
      : dir_(std::filesystem::temp_directory_path() / ("storybet-autoplay-data-" + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    if (prefs.empty()) return;
    nlohmann::json values = nlohmann::json::object();
    for (auto& [key, value] : prefs) values[key] = value;
    const nlohmann::json none = nlohmann::json::object();
    std::ofstream(dir_ / "prefs.json") << nlohmann::json{{"version", 1}, {"ints", values}, {"floats", none}, {"strings", none}}.dump();
  }
  ~AutoPlayData() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  AutoPlayData(const AutoPlayData&) = delete;
  AutoPlayData& operator=(const AutoPlayData&) = delete;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};
