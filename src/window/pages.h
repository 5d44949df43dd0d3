// The message pages: 30 table entries over 25 distinct pages, each one text
// line at a column of its own, drawn into pageBuffer.
#pragma once

#include "shared/types.h"

// MessagePage: byte 0 is the column x of the first glyph's left edge, then a
// text line (colour codes, glyph codes, 0 at the end) drawn from row 0.
constexpr uint8_t MESSAGE_X = 0;
constexpr uint8_t MESSAGE_TEXT = 1;

// MessageTable: 30 entries, some sharing a page (3 and 29; 22, 23, 26 and 27;
// 25 and 28). The data lives in resources/data/messages.cpp.
constexpr uint8_t MESSAGE_COUNT = 30;
extern const uint8_t* const MessageTable[MESSAGE_COUNT];

extern uint8_t messageIndex; // the entry renderPage draws next

// Clears pageBuffer rows 0-19, draws entry messageIndex and moves on to the
// next entry (after 29, entry 0).
void renderPage();

// renderPage spread over frames. preparePage draws a little more of entry
// messageIndex into pageBufferNext (two glyphs a call; glyphs before the
// page's first colour code wait, as their colour is the one in force when the
// page is shown). showPreparedPage draws what is left, then pageBuffer and
// pageBufferNext swap: pageBuffer, messageIndex and colourOffset are then as
// renderPage would have left them at that moment.
void preparePage();
void showPreparedPage();

// Back to the start values (entry 0 next, nothing drawn ahead).
void resetPages();
