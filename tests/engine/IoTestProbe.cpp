/*
 * Registers the two test components under the names given here.
 */
#include "IoTestProbe.h"

STORYBET_REGISTER_COMPONENT(iotest::IoTestProbe, "IoTestProbe")
STORYBET_REGISTER_COMPONENT(iotest::IoTestOther, "IoTestOther")
