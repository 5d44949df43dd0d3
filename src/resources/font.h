// The font resource and unscaled glyph and text drawing.
//
// FontResource layout: "VGACHR", width, height, count (one byte each), then
// count glyphs of width x height bytes, row by row, 0 transparent, 1 (lightest)
// to 7 (darkest) a shade.
#pragma once

#include "shared/types.h"

constexpr uint16_t FONT_RESOURCE_BYTES = 17679;
// The intro's font, FONT_RESOURCE_BYTES bytes: the program's own, or the one
// its start loaded (resources/intro_block.h: useIntro).
extern const uint8_t* FontResource;
// Glyph 0 starts after the magic and the three metric bytes.
constexpr uint16_t GLYPHS_OFFSET = 9;

// Glyph metrics, read once by loadFontMetrics.
extern uint8_t glyphWidth;
extern uint8_t glyphHeight;
extern uint8_t glyphCount;
extern uint16_t glyphBytes;

// Added (mod 256) to every non-zero glyph pixel drawn, unscaled or scaled.
// Never reset: the last writer's value stays in force.
extern uint8_t colourOffset;

// Text line format: 0 ends the line; 1 followed by a byte v sets colourOffset
// to v; any other code c draws glyph (c - 32) mod 256 if it exists.
constexpr uint8_t TEXT_END = 0;
constexpr uint8_t TEXT_COLOUR = 1;

// One bit per source column (bit c: column c is not 0) of every glyph row,
// glyph g's row r at glyphInk[g x glyphHeight + r]: the scaled drawing steps
// over the blank spans with it. Filled by loadFontMetrics when the glyphs
// are at most 16 columns wide (glyphInkRows counts the rows filled; 0: none).
constexpr uint16_t GLYPH_INK_ROWS = (FONT_RESOURCE_BYTES - GLYPHS_OFFSET) / 15;
extern uint16_t glyphInk[GLYPH_INK_ROWS];
extern uint16_t glyphInkRows;
// Some glyph pixel is 128, which the highlight offset (128) turns into 0.
extern bool glyphPixel128;

void loadFontMetrics();
// The pixels of glyph `glyph`, row by row.
inline const uint8_t* glyphPixels(uint8_t glyph) {
    return FontResource + GLYPHS_OFFSET + glyph * glyphBytes;
}
// Draws glyph `index` with its top-left pixel at byte `position` of the
// 320-byte-wide buffer `dest`.
void drawGlyph(uint8_t index, uint8_t* dest, uint16_t position);
void drawTextLine(const uint8_t* text, uint8_t* dest, uint16_t position);

// Back to the start values (colourOffset 0, metrics unread).
void resetFont();
