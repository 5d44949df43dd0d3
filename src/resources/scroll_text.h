// The scroll text: ASCII, ended by a 0 byte, read as an endless loop. The
// program's own, or the one its start loaded (resources/intro_block.h:
// useIntro).
#pragma once

#include "shared/types.h"

extern const uint8_t* scrollText;
extern uint16_t scrollTextLength; // characters, without the 0
