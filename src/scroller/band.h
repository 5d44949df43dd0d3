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
// k x 320 + column.
// Where the machine has no byte lanes, presentBand writes only what may
// change: the separator lines, and the rows from virtualScreen rows above the
// highest top row of a glyph placed since (glyphTopAt), which stay 0, once
// after resetBand; the reflection's once at a level that shows it.
void presentBand(const uint8_t* tint = nullptr);

// A glyph of this frame has its top row at `row` (it inks no row above it).
void glyphTopAt(int16_t row);
// Clears virtualScreen's rows CLEAR_FIRST_ROW to the floor row and, where
// given, the reflection's tint (REFLECTION_TINT_BYTES) for a frame's glyphs;
// where the machine has no byte lanes, only from the highest row a glyph may
// have inked since resetBand (every row, the first time), and the tint whole
// when presentBand is to write the reflection whole.
void clearUnderGlyphs(uint8_t* tint);
void resetBand();
