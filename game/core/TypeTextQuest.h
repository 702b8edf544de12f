#pragma once
// The two question texts of a stage.
#include "engine/core/Registry.h"

enum class TypeTextQuest { WhoDieFirst = 0, WhoWon = 1 };
namespace engine {
STORYBET_ENUM_RANGE(::TypeTextQuest, WhoDieFirst, WhoWon)
}  // namespace engine
