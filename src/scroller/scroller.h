// One frame of the perspective scroller: move the text, place 24 glyph slots
// along the scroll line at the depths of the wave, draw them scaled into
// virtualScreen, step the wave, present the band.
#pragma once

#include "resources/scroll_text.h"
#include "scroller/floor_and_mode.h"
#include "shared/types.h"

constexpr uint8_t SLOT_COUNT = 24;
constexpr int16_t SCROLL_RESET_X = -185;
constexpr int16_t SCROLL_LINE_Y = -41;
// The rows of virtualScreen a scroller frame clears: the glyphs' ink stays in
// rows 49-68 at every place and depth the show reaches, and the band and its
// reflection read rows 46-68. Every other byte is never inked and never read.
constexpr uint16_t CLEAR_FIRST_ROW = 46;
constexpr uint16_t CLEAR_ROWS = FLOOR_ROW + 1 - CLEAR_FIRST_ROW;

// The index of the character after `index`: 0 where the terminator follows.
uint16_t nextCharacter(uint16_t index);

// Where the text stands: scrollIndex is the character in the first slot, the
// slots of the next frame are placed from scrollX (the first at scrollX +
// glyphWidth), scrollFrac counts the units moved since the last whole-glyph
// advance, scrollSpeed the units a frame (0 to glyphWidth - 1; the keys change
// it and the index between frames).
struct ScrollState {
    uint16_t scrollIndex;
    int16_t scrollX;
    uint8_t scrollFrac;
    uint8_t scrollSpeed;
};
// 41 units off the regular cycle (scrollX + scrollFrac is -144, not -185):
// the text begins with spaces, so the shift never shows.
constexpr ScrollState SCROLL_AT_START = {0, -145, 1, 4};
extern ScrollState scrollState;

void renderScroller();
// The row of virtualScreen a glyph's top row projects to at depth z (with the
// floor row, what the scroller draws of a glyph there).
int16_t glyphTopRow(uint16_t z);
// The colourOffset renderScroller will leave, from the text as it stands: the
// 25th character's (128 for a code of 97 or above, else 0).
uint8_t colourAfterScroller();

// Once the wave is filled, before the first frame: where the machine has no
// byte lanes, the glyph scaler makes the glyphs the scroll text shows, in the
// colours it shows them, at every depth of the wave (the wave never leaves
// the depths of its ring's first cycle) and the top row each projects to.
void prepareScroller();

// Back to the start values (SCROLL_AT_START, opaque mode).
void resetScroller();
