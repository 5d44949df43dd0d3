// The glyphs of a scroller frame drawn once all are placed: in the painter's
// order, one after the other (where the machine has byte lanes), or every one
// opaque in an order that gives the same bytes, with the reflection's tint
// beside them (without byte lanes).
#pragma once

#include "shared/types.h"

// A glyph as the slot loop places it.
struct PlacedGlyph {
    uint16_t dest;
    uint16_t depth;
    uint8_t glyph;
    uint8_t offset;
    bool behind;
};

// drawScaled for each glyph, from the first to the last.
void drawInPaintersOrder(const PlacedGlyph* placed, uint8_t count);

// Draws the glyphs, placed left to right, as drawInPaintersOrder does, given that every byte of
// the rows a scroller frame clears (CLEAR_FIRST_ROW to the floor row) is 0 before. Where they can
// be drawn without a test of the buffer (always, with the show's font and places), each pixel v of
// an even row y also goes to tint, when that is given, as v + 1 at byte (y - CLEAR_FIRST_ROW) / 2
// x 320 + column (a row that runs on past column 319 goes on into the next tint row), and the
// result is true; tint's bytes that take no pixel are left as they were.
bool drawPlacedGlyphs(const PlacedGlyph* placed, uint8_t count, uint8_t* tint);

// Forgets what drawPlacedGlyphs worked out of each depth (with the depth
// tables and the glyph store, for another font).
void forgetDepthDraws();
