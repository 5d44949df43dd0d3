// The scroller band on screen: virtualScreen rows 47-67 at screen rows
// 165-185, separator lines at 186 and 187, and by DetailLevel the reflection
// in rows 188-199; columns 20-299 only.
#pragma once

#include "shared/types.h"

// The level at which the reflection is one shade darker, and its rows.
constexpr uint8_t TINTED_LEVEL = 3;
constexpr uint8_t REFLECTED_ROWS = 12;

// tint, when given at the tinted level, holds the reflection already tinted:
// virtualScreen row 46 + 2k, each byte b as (b == 0 ? 0 : b + 1), at byte
// k x 320 + column. Where the machine has no byte lanes, the first call after
// resetBand writes the band, the lines and (by the level) the reflection
// whole, and later ones only what may have changed since: the ink spans of
// the screen's record (screen_record.h), which renderScroller fills, say
// where this frame's virtualScreen rows 46-68 may hold other than 0.
void presentBand(const uint8_t* tint = nullptr);

// The next presentBand writes whole (the screen holds what it may).
void resetBand();
