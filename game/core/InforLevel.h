#pragma once
// A mode's level table: how many levels can be played, which are skipped, and which music each
// level plays. The lists are level numbers in decimal separated by ";" ("3;12;25").
#include <string>

#include "engine/core/FieldTraits.h"

struct InforLevel {
  int countLevelCanPlay = 0;
  std::string levelsIgnore;
  std::string levelsMusicAction;
  std::string levelsMusicFunny;
  std::string levelsMusicPrepare;
  std::string levelsMusicRockStar;
  std::string levelsMusicSadLoveSong;
  std::string levelsMusicInGame1;
  std::string levelsMusicInGame2;
  std::string levelsMusicInGame3;

  /// True when one of the ";"-separated pieces of `list` equals the decimal text of `level`
  /// (so blanks around a number defeat the match, and an empty list holds nothing).
  static bool ListHasLevel(const std::string& list, int level);
  /// Why a list read from the settings file is refused ("" when it is a valid one): it must be
  /// empty or level numbers 1..kMaxLevel in decimal without blanks, separated by single ";".
  static std::string CheckList(const std::string& list);
  /// Why a level count is refused: it must be 0..kMaxLevel.
  static std::string CheckCount(const int& count);
  static constexpr int kMaxLevel = 1000;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("countLevelCanPlay", &InforLevel::countLevelCanPlay, CheckCount);
    f.Add("levelsIgnore", &InforLevel::levelsIgnore, CheckList);
    f.Add("levelsMusicAction", &InforLevel::levelsMusicAction, CheckList);
    f.Add("levelsMusicFunny", &InforLevel::levelsMusicFunny, CheckList);
    f.Add("levelsMusicPrepare", &InforLevel::levelsMusicPrepare, CheckList);
    f.Add("levelsMusicRockStar", &InforLevel::levelsMusicRockStar, CheckList);
    f.Add("levelsMusicSadLoveSong", &InforLevel::levelsMusicSadLoveSong, CheckList);
    f.Add("levelsMusicInGame1", &InforLevel::levelsMusicInGame1, CheckList);
    f.Add("levelsMusicInGame2", &InforLevel::levelsMusicInGame2, CheckList);
    f.Add("levelsMusicInGame3", &InforLevel::levelsMusicInGame3, CheckList);
  }
};
