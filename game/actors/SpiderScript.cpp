/*
 * Registers the spider component under the name "SpiderScript".
 */
#include "game/actors/SpiderScript.h"

STORYBET_REGISTER_COMPONENT(SpiderScript, "SpiderScript")
