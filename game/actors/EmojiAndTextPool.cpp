/*
 * Registers the bubble pool by name; its lending logic comes from GenericObjectPool.
 */
#include "game/actors/EmojiAndTextPool.h"

STORYBET_REGISTER_COMPONENT(EmojiAndTextPool, "EmojiAndTextPool")
