/*
 * Registers level 9, whose behaviour comes from RockAndBoxStage.
 */
#include "game/stages/physics/PhysicalChap1Stage9.h"

STORYBET_REGISTER_COMPONENT(PhysicalChap1Stage9, "PhysicalChap1Stage9")
