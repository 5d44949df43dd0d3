// The message pages: 30 table entries over 25 distinct pages, each one text
// line at a column of its own, drawn into pageBuffer.
#pragma once

#include "resources/messages.h"
#include "shared/types.h"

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

// Clears pageBuffer rows 0-19 (the frame loop's set-up).
void clearPage();

// Where the machine has no byte lanes: row `row` (0-19) of pageBuffer's mask
// in pageMasks, 0xFF for each page byte that is 0 and 0 under ink, and the
// machine words (uintptr_t) of the row its ink lies in, words first to end - 1
// (none: first is the row's words, end 0). A row preparePage has not made ahead is made
// here. Every write to a page buffer other than through this file must be
// followed by pageWritten.
struct PageRowMask {
    const uint8_t* keep;
    uint8_t first;
    uint8_t end;
};
PageRowMask pageMaskRow(uint8_t row);
// The mask of `page` (pageBuffer or pageBufferNext) no longer holds.
void pageWritten(const uint8_t* page);
