// The glyph scaler: one glyph of the font drawn into virtualScreen at a depth,
// 256 / depth times its size, from the pixel tables of that depth. Two ways
// draw: the portable one, every machine's, copies rows of runs of ink
// (run_rows.h), made once before the show for the scroll text's glyphs at the
// wave's depths, else row by row as drawn; where the machine has byte lanes
// (SSE2, NEON) a row of up to 16 pixels goes at once.
#pragma once

#include "shared/types.h"

// The scaler draws depths from 16 (a row of 240 pixels) to 4,351 (source rows
// advanced at most 17 at a time); outside them it draws nothing. The wave's
// depths are 246-327.
constexpr uint16_t SCALED_DEPTH_LOWEST = 16;
constexpr uint16_t SCALED_DEPTH_HIGHEST = 4351;

// Glyph `glyph` with its top-left pixel at offset `dest` of virtualScreen:
// every pixel p that is not 0 is written as p + offset (mod 256), in behind
// mode only over bytes that are 0. Rows are not clipped at the right (a row
// may run on into the next one); a row starting on the floor row (68) or above
// it is drawn, the rows below it are not. A row that would run past the end
// of virtualScreen (offset 64,000) is not drawn (so a glyph placed beyond it
// draws nothing, where 16-bit offsets would wrap it round to the top), nor a
// glyph outside the font.
void drawScaled(uint8_t glyph, uint16_t dest, uint16_t depth, uint8_t offset, bool behind);

// The glyphs of a scroller frame as its slot loop places them, left to right.
struct PlacedGlyph {
    uint16_t dest;
    uint16_t depth;
    uint8_t glyph;
    uint8_t offset;
    bool behind;
};
// Draws them as drawScaled would one after the other, given that every byte
// at offsets first to end - 1 is 0 before (the rows a scroller frame clears)
// and that first is the start of an even row. Where they can be drawn without
// a test of the buffer (always, with the show's font and places), each pixel v
// of an even row y also goes to tint, when that is given, as v + 1 at byte
// (y - first row) / 2 x 320 + column (a row that runs on past column 319 goes
// on into the next tint row), and the result is true; tint's bytes that take
// no pixel are left as they were.
bool drawPlacedGlyphs(const PlacedGlyph* placed, uint8_t count, uint16_t first, uint16_t end,
                      uint8_t* tint);

// Where the machine has no byte lanes, the glyphs a scroller shows can be
// made ahead into glyphStore as runs of ink, which drawScaled and
// drawPlacedGlyphs then copy: startScaledGlyphs empties the store,
// keepScaledDepth names each depth (with the top row it projects to) and
// storeScaledGlyph then makes a glyph with a colour offset (0 or 128) at every
// depth named. Whatever is not stored (no room, another depth in its place,
// more rows than the top leaves above the floor) is drawn from the font row
// by row, as before any call.
void startScaledGlyphs();
void keepScaledDepth(uint16_t depth, int16_t top);
void storeScaledGlyph(uint8_t glyph, uint8_t offset);
// The bytes of glyphStore the glyphs stored take (0: none), and whether a
// glyph with a colour offset is stored at a depth, with every row its top
// leaves above the floor.
uint32_t glyphStoreBytes();
bool scaledGlyphStored(uint8_t glyph, uint8_t offset, uint16_t depth);

// drawScaled with the colour offset and the mode in force (colourOffset,
// behindMode).
void drawScaledGlyph(uint8_t glyph, uint16_t dest, uint16_t depth);
