// Where the machine has no byte lanes, the band and its reflection go to the
// screen only where they may have changed (each write to video memory costs
// a bus cycle of the video card, much the dearest part of a frame on an ISA
// card). What that takes lives in windowStrip, which those machines do not
// compose the window in: a record of what the screen shows and the ink spans
// of this scroller frame.
#pragma once

#include "shared/memory.h"

// Spans of a row are counted in groups of 4 bytes (a row of 320 is 80 of
// them): groups first to end - 1; first == end: none.
constexpr uint8_t SPAN_BYTES = 4;
constexpr uint8_t ROW_SPANS = 320 / SPAN_BYTES;

// The screen's band rows 165-185 (record rows 0-20) and reflection rows
// 188-199 (21-32): where each may hold other than 0.
constexpr uint8_t BAND_RECORD_ROWS = 21 + 12;
// virtualScreen rows 46-68: where this frame's glyphs may have inked each.
constexpr uint8_t INK_FIRST_ROW = 46;
constexpr uint8_t INK_ROWS = 23;

struct ScreenRecord {
    uint8_t bandFirst[BAND_RECORD_ROWS];
    uint8_t bandEnd[BAND_RECORD_ROWS];
    uint8_t inkFirst[INK_ROWS];
    uint8_t inkEnd[INK_ROWS];
};
static_assert(sizeof(ScreenRecord) <= WINDOW_STRIP_BYTES, "the record fits windowStrip");
static_assert(alignof(ScreenRecord) == 1, "bytes only");

inline ScreenRecord& screenRecord() {
    return *reinterpret_cast<ScreenRecord*>(windowStrip);
}
