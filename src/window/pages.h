// The message pages: 30 table entries over 25 distinct pages, each one text
// line at a column of its own, drawn into pageBuffer.
#pragma once

#include "resources/messages.h"
#include "shared/memory.h"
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
// The masks of the two page buffers (pageMasks' first half and second half):
// the page each is for and its rows made (bit r: row r); the words of each
// row's ink (first 80, end 0 where it has none).
struct PageMask {
    const uint8_t* page;
    uint32_t made;
};
constexpr uint8_t PAGE_MASK_ROWS = PAGE_BUFFER_BYTES / SCREEN_WIDTH;
extern PageMask pageMask[2];
extern uint8_t maskInkFirst[2][PAGE_MASK_ROWS];
extern uint8_t maskInkEnd[2][PAGE_MASK_ROWS];
PageRowMask makePageMaskRow(uint8_t row);
// The look-up is inline: a frame of a transition makes one for each row it
// composes.
inline PageRowMask pageMaskRow(uint8_t row) {
    const uint8_t slot = pageMask[0].page == pageBuffer ? 0 : 1;
    if (pageMask[slot].page != pageBuffer || (pageMask[slot].made >> row & 1) == 0) {
        return makePageMaskRow(row);
    }
    return {pageMasks + slot * PAGE_BUFFER_BYTES + row * SCREEN_WIDTH, maskInkFirst[slot][row],
            maskInkEnd[slot][row]};
}
// The mask of `page` (pageBuffer or pageBufferNext) no longer holds.
void pageWritten(const uint8_t* page);
