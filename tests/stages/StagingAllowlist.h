#pragma once
// The staging findings the level table accepts (see tools/autoplay/StagingCheck.h): each entry
// names a level, a kind and who, and says in one line why the story itself puts it there. An
// entry marked "to stage" is a known fault waiting for its level to be staged.
#include <string>
#include <vector>

#include "game/core/ModeGame.h"
#include "tools/autoplay/AutoPlay.h"

struct StagingAllowed {
  ModeGame mode;
  int level;
  const char* kind;
  const char* who;
  const char* reason;
};

/// The entries, by mode and level.
const std::vector<StagingAllowed>& StagingAllowlist();
/// The entry that accepts `finding` in that level, or nullptr.
const StagingAllowed* FindStagingAllowed(ModeGame mode, int level, const autoplay::StagingFinding& finding);
/// "kind who / with at T s for D s".
std::string DescribeStaging(const autoplay::StagingFinding& finding);
/// Fails (gtest) each finding of the plays that no entry of their level accepts and, with
/// `wantEveryEntry`, each entry of the level that none of the plays found (staged since: drop it).
void ExpectStagingAllowed(ModeGame mode, int level, const std::vector<autoplay::PlayReport>& plays, bool wantEveryEntry);
