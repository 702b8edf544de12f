/*
 * Registers the Persian king component under the name "PersianKing".
 */
#include "game/actors/PersianKing.h"

STORYBET_REGISTER_COMPONENT(PersianKing, "PersianKing")
