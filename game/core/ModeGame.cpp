/*
 * Maps each play mode to a fixed name; a value outside the enumeration gives "MainGame".
 */
#include "game/core/ModeGame.h"

const char* ModeGameName(ModeGame mode) {
  switch (mode) {
    case ModeGame::MainGame: return "MainGame";
    case ModeGame::LifeGame: return "LifeGame";
    case ModeGame::LoveGame: return "LoveGame";
    case ModeGame::PhysicsGame: return "PhysicsGame";
  }
  return "MainGame";
}
