#pragma once
// A mode's level table: how many levels can be played, which are skipped, and which music each
// level plays. The lists are level numbers in decimal separated by ";" ("3;12;25").
#include <string>

#include "engine/core/Registry.h"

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

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("countLevelCanPlay", &InforLevel::countLevelCanPlay);
    f.Add("levelsIgnore", &InforLevel::levelsIgnore);
    f.Add("levelsMusicAction", &InforLevel::levelsMusicAction);
    f.Add("levelsMusicFunny", &InforLevel::levelsMusicFunny);
    f.Add("levelsMusicPrepare", &InforLevel::levelsMusicPrepare);
    f.Add("levelsMusicRockStar", &InforLevel::levelsMusicRockStar);
    f.Add("levelsMusicSadLoveSong", &InforLevel::levelsMusicSadLoveSong);
    f.Add("levelsMusicInGame1", &InforLevel::levelsMusicInGame1);
    f.Add("levelsMusicInGame2", &InforLevel::levelsMusicInGame2);
    f.Add("levelsMusicInGame3", &InforLevel::levelsMusicInGame3);
  }
};
