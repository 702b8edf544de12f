/*
 * Registers the stage; RockAndBoxStage runs it with the constructor's Push values.
 */
#include "game/stages/physics/PhysicalChap1Stage10.h"

STORYBET_REGISTER_COMPONENT(PhysicalChap1Stage10, "PhysicalChap1Stage10")
