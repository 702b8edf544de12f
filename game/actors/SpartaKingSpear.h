#pragma once
// The spear-throwing Spartan king.
#include "engine/core/Registry.h"
#include "game/actors/SpearThrower.h"

class SpartaKingSpear : public SpearThrower {};
