// Where the machine has no byte lanes, the band, its reflection and the
// message window go to the screen only where they may have changed (each
// write to video memory costs a bus cycle of the video card, much the
// dearest part of a frame on an ISA card). What that takes lives in
// windowStrip, which those machines do not compose the window in: a record
// of what the screen shows, the ink spans of this scroller frame and the ink
// box of each glyph of the font.
#pragma once

#include "shared/memory.h"

// Spans of a row are counted in groups of 4 bytes (a row of 320 is 80 of
// them): groups first to end - 1; first == end: none.
constexpr uint8_t SPAN_BYTES = 4;
constexpr uint8_t ROW_SPANS = 320 / SPAN_BYTES;

// The screen's band rows 165-185 (record rows 0-20) and reflection rows
// 188-199 (21-32): where each may hold other than 0.
constexpr uint8_t BAND_RECORD_ROWS = 21 + 12;
// The window's rows 64-82: where each may show a page's ink over its ground,
// in machine words (uintptr_t) of the row.
constexpr uint8_t WINDOW_RECORD_ROWS = 19;
// virtualScreen rows 46-68: where this frame's glyphs may have inked each.
constexpr uint8_t INK_FIRST_ROW = 46;
constexpr uint8_t INK_ROWS = 23;
// Per glyph of the font (the first 128): whether any of its pixels is ink.
constexpr uint8_t INK_GLYPHS = 128;

constexpr uint8_t PLACED_INK_GLYPHS = 32;

struct ScreenRecord {
    uint8_t bandFirst[BAND_RECORD_ROWS];
    uint8_t bandEnd[BAND_RECORD_ROWS];
    uint8_t windowFirst[WINDOW_RECORD_ROWS];
    uint8_t windowEnd[WINDOW_RECORD_ROWS];
    uint8_t inkFirst[INK_ROWS];
    uint8_t inkEnd[INK_ROWS];
    bool glyphInked[INK_GLYPHS];
    // This frame's inked glyphs as placed, in the order placed: groups
    // first and end, ink rows first and end.
    uint8_t placedInk[PLACED_INK_GLYPHS][4];
};
static_assert(sizeof(ScreenRecord) <= WINDOW_STRIP_BYTES, "the record fits windowStrip");
static_assert(alignof(ScreenRecord) == 1, "bytes only");

inline ScreenRecord& screenRecord() {
    return *reinterpret_cast<ScreenRecord*>(windowStrip);
}
