/*
 * Registers the pool component; its behaviour comes from GenericObjectPool.
 */
#include "game/core/ButtonSelectPooling.h"

STORYBET_REGISTER_COMPONENT(ButtonSelectPooling, "ButtonSelectPooling")
