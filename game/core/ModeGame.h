#pragma once
// The play modes; the enumeration's names appear in analytics events ("PLAY_MainGame_LEVEL_3").

#include "engine/core/FieldTraits.h"

enum class ModeGame { MainGame = 0, LifeGame = 1, LoveGame = 2, PhysicsGame = 3 };
namespace engine {
STORYBET_ENUM_RANGE(::ModeGame, MainGame, PhysicsGame)
}  // namespace engine

/// "MainGame", "LifeGame", "LoveGame" or "PhysicsGame".
const char* ModeGameName(ModeGame mode);
