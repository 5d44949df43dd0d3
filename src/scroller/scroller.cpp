#include "scroller/scroller.h"

#include "resources/font.h"
#include "scroller/band.h"
#include "scroller/glyph_scaler.h"
#include "scroller/painters_order.h"
#include "scroller/wave.h"
#include "shared/detail_level.h"
#include "shared/memory.h"
#include "shared/state_blocks.h"

namespace {
// x = 0 and y = 0 project onto this column and row of virtualScreen.
constexpr int16_t CENTRE_COLUMN = 160;
constexpr int16_t CENTRE_ROW = 100;
// A slot whose left column, read unsigned, is this or more is not drawn: this
// keeps every drawn glyph inside columns 0-325 of its rows.
constexpr uint16_t SKIP_LEFT = 310;
// Slots at 0 <= x < this bound are drawn in behind mode.
constexpr uint16_t BEHIND_BOUND = 1792;
// Codes from here on are drawn as the code 32 below, in the highlight colours.
constexpr uint8_t FOLD_FROM = 97;
constexpr uint8_t FOLD_BY = 32;
constexpr uint8_t HIGHLIGHT_OFFSET = 128;

// The glyph of a code of the text and its colour offset: codes from FOLD_FROM
// on as the code FOLD_BY below, in the highlight colours.
struct Folded {
    uint8_t glyph;
    uint8_t offset;
};
Folded fold(uint8_t c) {
    if (c >= FOLD_FROM) {
        return {static_cast<uint8_t>(c - FOLD_BY - 32), HIGHLIGHT_OFFSET};
    }
    return {static_cast<uint8_t>(c - 32), 0};
}

// Signed quotient of v x 256 by z, rounded toward zero (the C++ division).
int16_t project(int16_t v, uint16_t z) {
    return static_cast<int16_t>((static_cast<int32_t>(v) * 256) / static_cast<int32_t>(z));
}

// Half the scaled size of a glyph dimension, rounded down.
uint16_t half(uint8_t size, uint16_t z) {
    return static_cast<uint16_t>(static_cast<uint16_t>(size * 256) / static_cast<uint16_t>(2 * z));
}

// The row a glyph's top row projects to at depth z.
int16_t topRow(uint16_t z) {
    return static_cast<int16_t>(CENTRE_ROW + project(SCROLL_LINE_Y, z) -
                                static_cast<int16_t>(half(glyphHeight, z)));
}

// The character at `cursor`, the text read as an endless loop: the
// terminator is passed over to the first character. The cursor moves on.
uint8_t fetchCharacter(uint16_t& cursor) {
    uint8_t c = scrollText[cursor++];
    if (c == 0) {
        cursor = 0; // the terminator never takes a slot
        c = scrollText[cursor++];
    }
    return c;
}

// The glyphs of a frame as placed, drawn once all are placed.
constinit PlacedGlyph placed[SLOT_COUNT] = {};
static_assert(REFLECTION_TINT_BYTES == REFLECTED_ROWS * SCREEN_WIDTH + 16, "the tint's rows");

} // namespace

constinit ScrollState scrollState = SCROLL_AT_START;
constexpr uint8_t BEHIND_MODE_AT_START = 0; // opaque
constinit uint8_t behindMode = BEHIND_MODE_AT_START;

int16_t glyphTopRow(uint16_t z) {
    return topRow(z);
}

uint16_t nextCharacter(uint16_t index) {
    ++index;
    return scrollText[index] == 0 ? 0 : index;
}

void resetScroller() {
    scrollState = SCROLL_AT_START;
    behindMode = BEHIND_MODE_AT_START;
    resetBand();
}

void renderScroller() {
    ScrollState& s = scrollState;
    uint8_t slotsLeft = SLOT_COUNT + 1;
    uint16_t textCursor = s.scrollIndex;
    uint8_t waveCursor = depthWave.waveHead;
    int16_t slotX = s.scrollX; // this frame is placed from the values before the move

    s.scrollX = static_cast<int16_t>(s.scrollX - s.scrollSpeed);
    s.scrollFrac = static_cast<uint8_t>(s.scrollFrac + s.scrollSpeed);
    if (s.scrollFrac >= glyphWidth) {
        // Restarting at 0, not at the excess, makes every glyph cycle exactly
        // glyphWidth units long.
        s.scrollFrac = 0;
        s.scrollX = SCROLL_RESET_X;
        s.scrollIndex = nextCharacter(s.scrollIndex);
    }

    uint8_t count = 0;
    int16_t highestTop = FLOOR_ROW + 1;
    for (;;) {
        const Folded folded = fold(fetchCharacter(textCursor));
        colourOffset = folded.offset;
        // The 25th character is fetched and folded but not placed.
        if (--slotsLeft == 0) {
            break;
        }
        slotX = static_cast<int16_t>(slotX + glyphWidth);
        behindMode = static_cast<uint16_t>(slotX) < BEHIND_BOUND ? 1 : 0;
        ++waveCursor;
        const uint16_t z = depthRing[waveCursor];

        const int16_t left = static_cast<int16_t>(CENTRE_COLUMN + project(slotX, z) -
                                                  static_cast<int16_t>(half(glyphWidth, z)));
        if (static_cast<uint16_t>(left) >= SKIP_LEFT) {
            continue; // left < 0 or left >= 310
        }
        const int16_t top = topRow(z);
        highestTop = top < highestTop ? top : highestTop;
        const uint16_t dest = static_cast<uint16_t>(top * SCREEN_WIDTH + left);
        placed[count++] = {dest, z, folded.glyph, colourOffset, behindMode != 0};
    }
    // With byte lanes the glyphs go in the painter's order, behind mode tested
    // 16 pixels at a time, and the band tints its rows in lanes. Without them
    // every glyph is drawn opaque in the order that gives the same bytes, with
    // the tint of the reflection beside it.
    uint8_t* tint = nullptr;
    if (!HAS_BYTE_LANES && DetailLevel == TINTED_LEVEL) {
        tint = reflectionTint;
    }
    glyphTopAt(highestTop);
    clearUnderGlyphs(tint);
    if constexpr (HAS_BYTE_LANES) {
        drawInPaintersOrder(placed, count);
    } else {
        if (!drawPlacedGlyphs(placed, count, tint)) {
            tint = nullptr;
        }
    }

    advanceWave();
    presentBand(tint);
}

void prepareScroller() {
    startScaledGlyphs();
    for (uint16_t i = 0; i < 256; ++i) {
        const uint16_t z = depthRing[i];
        keepScaledDepth(z, topRow(z));
    }
    for (uint16_t i = 0; scrollText[i] != 0; ++i) {
        const Folded f = fold(scrollText[i]);
        storeScaledGlyph(f.glyph, f.offset);
    }
}

uint8_t colourAfterScroller() {
    uint16_t cursor = scrollState.scrollIndex;
    uint8_t c = 0;
    for (uint8_t n = 0; n <= SLOT_COUNT; ++n) {
        c = fetchCharacter(cursor);
    }
    return fold(c).offset;
}

constinit const StateBlock scrollerState[] = {STATE_BLOCK(placed), STATE_BLOCKS_END};
