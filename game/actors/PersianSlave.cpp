/*
 * Registers the Persian bearer component under the name "PersianSlave".
 */
#include "game/actors/PersianSlave.h"

STORYBET_REGISTER_COMPONENT(PersianSlave, "PersianSlave")
