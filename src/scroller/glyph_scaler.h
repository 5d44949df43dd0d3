// The glyph scaler: one glyph of the font drawn into virtualScreen at a depth,
// 256 / depth times its size, from the pixel tables of that depth
// (depth_tables.h). It chooses how: where the machine has byte lanes (SSE2,
// NEON) a row of up to 16 pixels at once (lane_glyphs.h); else from the
// rows of runs of ink made before the show for the scroll text's glyphs at
// the wave's depths (glyph_store.h); else row by row from the font
// (font_rows.h).
#pragma once

#include "resources/font.h"
#include "shared/types.h"

// The depths drawn: any a caller gives from 16 (a row of 240 pixels) to 4,351
// (source rows advanced at most 17 at a time), the tests' 40-600 among them;
// beyond them the tables' bytes would overflow, and nothing is drawn. The
// wave's depths are 246-327.
constexpr uint16_t SCALED_DEPTH_LOWEST = 16;
constexpr uint16_t SCALED_DEPTH_HIGHEST = 4351;

// A glyph of the font with ink masks (resources/font.h), at a depth drawn.
inline bool scaledGlyphDrawable(uint8_t glyph, uint16_t depth) {
    return glyph < glyphCount && glyphInkRows == glyphCount * glyphHeight &&
           depth >= SCALED_DEPTH_LOWEST && depth <= SCALED_DEPTH_HIGHEST;
}

// Glyph `glyph` with its top-left pixel at offset `dest` of virtualScreen:
// every pixel p that is not 0 is written as p + offset (mod 256), in behind
// mode only over bytes that are 0. Rows are not clipped at the right (a row
// may run on into the next one); a row starting on the floor row (68) or above
// it is drawn, the rows below it are not. A row that would run past the end
// of virtualScreen (offset 64,000) is not drawn (so a glyph placed beyond it
// draws nothing, where 16-bit offsets would wrap it round to the top), nor a
// glyph outside the font.
void drawScaled(uint8_t glyph, uint16_t dest, uint16_t depth, uint8_t offset, bool behind);

// drawScaled with the colour offset and the mode in force (colourOffset,
// behindMode). For the tests and tools (font-pictures): the show's frames
// draw through painters_order.h.
void drawScaledGlyph(uint8_t glyph, uint16_t dest, uint16_t depth);

// Before the show, with the glyph metrics read: the tables made afresh and,
// where the machine has no byte lanes, the glyph store filled: each depth
// named with the top row it projects to, then each glyph with its colour
// offset (glyph_store.h).
void startScaledGlyphs();
void keepScaledDepth(uint16_t depth, int16_t top);
void storeScaledGlyph(uint8_t glyph, uint8_t offset);
