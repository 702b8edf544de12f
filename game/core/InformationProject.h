#pragma once
// The settings record, edited outside the code: assets/settings/InformationProject.json.
#include <string>
#include <string_view>
#include <vector>

#include "game/core/InforLevel.h"
#include "game/core/ModeGame.h"

struct InformationProject {
  bool adsTest = false;
  bool testMap = false;
  bool showButtonDebug = false;
  bool pushFirebase = true;
  bool showToolDebug = false;
  bool showFps = false;
  std::string emailFeedback;
  std::string linkPrivacy;
  /// The game's web page, opened by the rating prompt where the store link has no handler.
  std::string linkStoreWeb;
  int coinFirstGame = 200;
  InforLevel inforLevelsMainStory;
  InforLevel inforLevelsLifeStory;
  InforLevel inforLevelsLoveStory;
  InforLevel inforLevelsPhysical;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("adsTest", &InformationProject::adsTest);
    f.Add("testMap", &InformationProject::testMap);
    f.Add("showButtonDebug", &InformationProject::showButtonDebug);
    f.Add("pushFirebase", &InformationProject::pushFirebase);
    f.Add("showToolDebug", &InformationProject::showToolDebug);
    f.Add("showFps", &InformationProject::showFps);
    f.Add("emailFeedback", &InformationProject::emailFeedback, CheckMail);
    f.Add("linkPrivacy", &InformationProject::linkPrivacy, CheckLink);
    f.Add("linkStoreWeb", &InformationProject::linkStoreWeb, CheckLink);
    f.Add("coinFirstGame", &InformationProject::coinFirstGame, CheckCoins);
    f.Add("inforLevelsMainStory", &InformationProject::inforLevelsMainStory);
    f.Add("inforLevelsLifeStory", &InformationProject::inforLevelsLifeStory);
    f.Add("inforLevelsLoveStory", &InformationProject::inforLevelsLoveStory);
    f.Add("inforLevelsPhysical", &InformationProject::inforLevelsPhysical);
  }

  /// The values shipped in the settings file; used whole when the file cannot be read.
  static InformationProject Defaults();
  /// Reads a settings file. Every field must be present with the right type, and each mode's
  /// level count must stay within the levels whose scenes exist (a count past them would leave a
  /// player saved there with no level to open); on any error the result is Defaults() and `errors` lists "<file>: <pointer>: <message>" lines.
  static InformationProject Load(const std::string& path, std::vector<std::string>& errors);
  /// The same for the text of a settings file; `file` is the name errors carry.
  static InformationProject Parse(std::string_view text, const std::string& file, std::vector<std::string>& errors);
  /// Why a privacy link is refused: it must be an http(s) address without blanks or controls.
  static std::string CheckLink(const std::string& link);
  /// Why a feedback address is refused: it is pasted after "mailto:", so it must be one plain
  /// address (a local part of letters, digits and "._+-", "@", a domain of dot-separated labels)
  /// and nothing a mail handler would read as more (no "?", "&", "#", "%", ":", blanks or controls).
  static std::string CheckMail(const std::string& address);
  /// Why a first-run credit is refused: it must be 0..kMaxFirstCoins.
  static std::string CheckCoins(const int& coins);
  static constexpr int kMaxFirstCoins = 1000000;
  /// The level's scene file is among the asset roots (looked up without loading it).
  static bool LevelSceneExists(ModeGame mode, int level);
  /// The record of this run: assets/settings/InformationProject.json, read once. A broken file
  /// logs its errors and that the defaults are used.
  static const InformationProject& Shared();
  /// Replaces the record of this run (tests, tools).
  static void SetShared(const InformationProject& record);
};
