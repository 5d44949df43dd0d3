#include "window/pages.h"

#include "resources/font.h"
#include "shared/memory.h"
#include "shared/state_blocks.h"

namespace {
// The start values, here and in resetPages: entry 0 next, nothing drawn ahead.
constexpr uint8_t MESSAGE_AT_START = 0;
constexpr const uint8_t* NOTHING_PREPARED = nullptr;
} // namespace

constinit uint8_t messageIndex = MESSAGE_AT_START;

namespace {
// Glyphs drawn ahead per call of preparePage: a page of up to 21 glyphs is
// ready within 11 frames.
constexpr uint8_t PREPARE_GLYPHS = 2;

// The entry being drawn into pageBufferNext; preparedText is its next code,
// or nullptr when none is under way.
const uint8_t* preparedText = NOTHING_PREPARED;
uint8_t preparedEntry = 0;
uint16_t preparedPosition = 0;
// A colour code has been read: the glyphs from there on do not depend on the
// colour in force when the page is shown.
bool preparedColourSet = false;
uint8_t preparedColour = 0;

} // namespace

// pageMasks' first half for the buffer pageBuffer was at the reset and its
// second half for the other.
constinit PageMask pageMask[2] = {};
constinit uint8_t maskInkFirst[2][PAGE_MASK_ROWS] = {};
constinit uint8_t maskInkEnd[2][PAGE_MASK_ROWS] = {};

namespace {

// The slot of `page`'s mask; a page met for the first time takes a slot that
// holds neither page buffer's mask.
uint8_t maskSlot(const uint8_t* page) {
    for (uint8_t slot = 0; slot < 2; ++slot) {
        if (pageMask[slot].page == page) {
            return slot;
        }
    }
    const uint8_t* const held = pageMask[0].page;
    const uint8_t slot = held == pageBuffer || held == pageBufferNext ? 1 : 0;
    pageMask[slot] = {page, 0};
    return slot;
}

constexpr uint8_t ROW_WORDS = SCREEN_WIDTH / sizeof(uintptr_t);

// Makes row `row` of the mask of `page` in slot `slot`: per machine word,
// 0x80 in each byte that is 0 (the carry-free test of the window's words),
// then 0xFF there; and the words the row's ink lies in.
uint8_t* makeMaskRow(const uint8_t* page, uint8_t slot, uint8_t row) {
    using Word = uintptr_t;
    constexpr Word LOW_SEVEN = ~Word{0} / 0xFF * 0x7F;
    constexpr Word HIGH_BIT = ~Word{0} / 0xFF * 0x80;
    const uint16_t at = static_cast<uint16_t>(row * SCREEN_WIDTH);
    uint8_t* const mask = pageMasks + slot * PAGE_BUFFER_BYTES + at;
    uint8_t first = ROW_WORDS;
    uint8_t end = 0;
    for (uint16_t c = 0; c < SCREEN_WIDTH; c += sizeof(Word)) {
        Word bytes;
        __builtin_memcpy(&bytes, page + at + c, sizeof bytes);
        const Word blank = ~(((bytes & LOW_SEVEN) + LOW_SEVEN) | bytes) & HIGH_BIT;
        const Word keep = (blank << 1) - (blank >> 7);
        __builtin_memcpy(mask + c, &keep, sizeof keep);
        if (bytes != 0) {
            const uint8_t word = static_cast<uint8_t>(c / sizeof(Word));
            first = first < word ? first : word;
            end = static_cast<uint8_t>(word + 1);
        }
    }
    maskInkFirst[slot][row] = first;
    maskInkEnd[slot][row] = end;
    pageMask[slot].made |= uint32_t{1} << row;
    return mask;
}

#if !INTRO_BYTE_LANES
constexpr uint8_t PAGE_ROWS = PAGE_BUFFER_BYTES / SCREEN_WIDTH;
// Mask rows preparePage makes a call once the next page is drawn: both masks
// are made within 20 frames of a rest of 128 (or after an Enter, in the frames
// of the transition that need them).
constexpr uint8_t MASK_ROWS_AHEAD = 2;

// Up to MASK_ROWS_AHEAD rows not yet made: pageBuffer's, then those of
// pageBufferNext once its page is drawn whole.
void makeMasksAhead(bool nextDrawn) {
    uint8_t rows = MASK_ROWS_AHEAD;
    const uint8_t* const pages[2] = {pageBuffer, pageBufferNext};
    for (uint8_t n = 0; n < (nextDrawn ? 2 : 1); ++n) {
        const uint8_t* const page = pages[n];
        const uint8_t slot = maskSlot(page);
        for (uint8_t row = 0; row < PAGE_ROWS; ++row) {
            if ((pageMask[slot].made >> row & 1) == 0) {
                makeMaskRow(page, slot, row);
                if (--rows == 0) {
                    return;
                }
            }
        }
    }
}
#endif

void startPrepared() {
    const uint8_t* page = MessageTable[messageIndex];
    fillBytes(pageBufferNext, 0, PAGE_BUFFER_BYTES);
    pageWritten(pageBufferNext);
    preparedText = page + MESSAGE_TEXT;
    preparedEntry = messageIndex;
    preparedPosition = page[MESSAGE_X];
    preparedColourSet = false;
}
} // namespace

void resetPages() {
    messageIndex = MESSAGE_AT_START;
    preparedText = NOTHING_PREPARED;
    pageMask[0] = {pageBuffer, 0};
    pageMask[1] = {pageBufferNext, 0};
}

void clearPage() {
    fillBytes(pageBuffer, 0, PAGE_BUFFER_BYTES);
    pageWritten(pageBuffer);
}

void pageWritten(const uint8_t* page) {
    for (PageMask& m : pageMask) {
        if (m.page == page) {
            m.made = 0;
        }
    }
}

PageRowMask makePageMaskRow(uint8_t row) {
    const uint8_t slot = maskSlot(pageBuffer);
    const uint8_t* const keep = (pageMask[slot].made >> row & 1) != 0
                                    ? pageMasks + slot * PAGE_BUFFER_BYTES + row * SCREEN_WIDTH
                                    : makeMaskRow(pageBuffer, slot, row);
    return {keep, maskInkFirst[slot][row], maskInkEnd[slot][row]};
}

void renderPage() {
    const uint8_t* page = MessageTable[messageIndex];
    fillBytes(pageBuffer, 0, PAGE_BUFFER_BYTES);
    drawTextLine(page + MESSAGE_TEXT, pageBuffer, page[MESSAGE_X]);
    pageWritten(pageBuffer);
    ++messageIndex;
    if (messageIndex == MESSAGE_COUNT) {
        messageIndex = 0;
    }
}

void preparePage() {
    if (preparedText == NOTHING_PREPARED || preparedEntry != messageIndex) {
        startPrepared();
    }
    const uint8_t colourInForce = colourOffset;
    uint8_t glyphs = 0;
    for (;;) {
        const uint8_t code = *preparedText;
        if (code == TEXT_END) {
            break;
        }
        if (code == TEXT_COLOUR) {
            preparedColourSet = true;
            preparedColour = preparedText[1];
            preparedText += 2;
            continue;
        }
        // Before the first colour code a glyph takes the colour in force
        // when the page is shown: it waits for showPreparedPage.
        if (!preparedColourSet || glyphs == PREPARE_GLYPHS) {
            break;
        }
        const uint8_t glyph = static_cast<uint8_t>(code - 32);
        if (glyph < glyphCount) {
            colourOffset = preparedColour;
            drawGlyph(glyph, pageBufferNext, preparedPosition);
            pageWritten(pageBufferNext);
            preparedPosition = static_cast<uint16_t>(preparedPosition + glyphWidth);
            ++glyphs;
        }
        ++preparedText;
    }
    colourOffset = colourInForce;
#if !INTRO_BYTE_LANES
    makeMasksAhead(*preparedText == TEXT_END);
#endif
}

void showPreparedPage() {
    if (preparedText == NOTHING_PREPARED || preparedEntry != messageIndex) {
        startPrepared();
    }
    if (preparedColourSet) {
        colourOffset = preparedColour;
    }
    if (*preparedText != TEXT_END) {
        drawTextLine(preparedText, pageBufferNext, preparedPosition);
        pageWritten(pageBufferNext);
    }
    preparedText = nullptr;
    uint8_t* const shown = pageBufferNext;
    pageBufferNext = pageBuffer;
    pageBuffer = shown;
    ++messageIndex;
    if (messageIndex == MESSAGE_COUNT) {
        messageIndex = 0;
    }
}

constinit const StateBlock pagesState[] = {
    STATE_BLOCK(messageIndex),      STATE_BLOCK(preparedText),
    STATE_BLOCK(preparedEntry),     STATE_BLOCK(preparedPosition),
    STATE_BLOCK(preparedColourSet), STATE_BLOCK(preparedColour),
    STATE_BLOCK(pageMask),          STATE_BLOCK(maskInkFirst),
    STATE_BLOCK(maskInkEnd),        STATE_BLOCKS_END};
