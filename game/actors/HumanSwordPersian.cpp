/*
 * Registers the Persian swordsman component under the name "HumanSwordPersian".
 */
#include "game/actors/HumanSwordPersian.h"

STORYBET_REGISTER_COMPONENT(HumanSwordPersian, "HumanSwordPersian")
