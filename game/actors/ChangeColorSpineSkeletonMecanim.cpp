/*
 * Registers the colour holder by name; it has no behaviour here.
 */
#include "game/actors/ChangeColorSpineSkeletonMecanim.h"

STORYBET_REGISTER_COMPONENT(ChangeColorSpineSkeletonMecanim, "ChangeColorSpineSkeletonMecanim")
