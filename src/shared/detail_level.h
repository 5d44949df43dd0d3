// The detail level: set by the shell's keys, read by the colour cycle and the
// scroller band.
#pragma once

#include "shared/types.h"

// 0-3, 3 at start; set by the keys "1" to "4". Level 0: no reflection, no
// colour cycle; 1: plain reflection; 2: plus the colour cycle; 3: the
// reflection tinted one colour index up.
extern uint8_t DetailLevel;
