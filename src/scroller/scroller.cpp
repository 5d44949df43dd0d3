#include "scroller/scroller.h"

#include "resources/font.h"
#include "scroller/band.h"
#include "scroller/wave.h"
#include "shared/memory.h"

namespace {
constexpr uint16_t ROW_STRIDE = 320;
constexpr uint16_t GLYPHS_OFFSET = 9; // glyph 0 in FontResource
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
constexpr uint16_t FLOOR_OFFSET = FLOOR_ROW * ROW_STRIDE; // 21760

// Signed quotient of v x 256 by z, rounded toward zero (the C++ division).
int16_t project(int16_t v, uint16_t z) {
    return static_cast<int16_t>((static_cast<int32_t>(v) * 256) / static_cast<int32_t>(z));
}

// Half the scaled size of a glyph dimension, rounded down.
uint16_t half(uint8_t size, uint16_t z) {
    return static_cast<uint16_t>(static_cast<uint16_t>(size * 256) / static_cast<uint16_t>(2 * z));
}
} // namespace

constinit uint16_t scrollIndex = 0;
constinit int16_t scrollX = -145;
constinit uint8_t scrollFrac = 1;
constinit uint8_t scrollSpeed = 4;
constinit uint8_t behindMode = 0;

void resetScroller() {
    scrollIndex = 0;
    scrollX = -145;
    scrollFrac = 1;
    scrollSpeed = 4;
    behindMode = 0;
}

void renderScroller() {
    fillBytes(virtualScreen + CLEAR_FIRST_ROW * ROW_STRIDE, 0, CLEAR_ROWS * ROW_STRIDE);

    uint8_t slotsLeft = SLOT_COUNT + 1;
    uint16_t textCursor = scrollIndex;
    uint8_t waveCursor = waveHead;
    int16_t slotX = scrollX; // this frame is placed from the values before the move

    scrollX = static_cast<int16_t>(scrollX - scrollSpeed);
    scrollFrac = static_cast<uint8_t>(scrollFrac + scrollSpeed);
    if (scrollFrac >= glyphWidth) {
        // Restarting at 0, not at the excess, makes every glyph cycle exactly
        // glyphWidth units long.
        scrollFrac = 0;
        scrollX = SCROLL_RESET_X;
        ++scrollIndex;
        if (scrollText[scrollIndex] == 0) {
            scrollIndex = 0;
        }
    }

    for (;;) {
        uint8_t c = scrollText[textCursor++];
        if (c == 0) {
            textCursor = 0; // the terminator never takes a slot
            c = scrollText[textCursor++];
        }
        colourOffset = 0;
        if (c >= FOLD_FROM) {
            c = static_cast<uint8_t>(c - FOLD_BY);
            colourOffset = HIGHLIGHT_OFFSET;
        }
        // The 25th character is fetched and folded but not placed.
        if (--slotsLeft == 0) {
            break;
        }
        const uint8_t g = static_cast<uint8_t>(c - 32);
        slotX = static_cast<int16_t>(slotX + glyphWidth);
        behindMode = static_cast<uint16_t>(slotX) < BEHIND_BOUND ? 1 : 0;
        ++waveCursor;
        const uint16_t z = depthRing[waveCursor];

        const int16_t left = static_cast<int16_t>(CENTRE_COLUMN + project(slotX, z) -
                                                  static_cast<int16_t>(half(glyphWidth, z)));
        if (static_cast<uint16_t>(left) >= SKIP_LEFT) {
            continue; // left < 0 or left >= 310
        }
        const int16_t top = static_cast<int16_t>(CENTRE_ROW + project(SCROLL_LINE_Y, z) -
                                                 static_cast<int16_t>(half(glyphHeight, z)));
        drawScaledGlyph(g, static_cast<uint16_t>(top * ROW_STRIDE + left), z);
    }

    advanceWave();
    presentBand();
}

namespace {
// Source columns of one destination row, kept for a whole glyph: each row
// steps through the same ones. Rows wider than this (depths far below the
// wave's) step column by column as they go.
constexpr uint8_t MAX_ROW_PIXELS = 64;
// Glyph rows of up to this many columns have ink masks (glyphInk).
constexpr uint8_t MAX_INK_COLUMNS = 16;

// One destination row from its source row: pixel k shows source column
// columns[k]; 0 pixels leave the buffer as it is, and in behind mode so does
// every buffer byte that is not 0.
template <bool BEHIND>
inline void drawRow(const uint8_t* sourceRow, const uint8_t* columns, uint8_t width, uint8_t* to,
                    uint8_t offset) {
#pragma GCC unroll 4
    for (uint8_t k = 0; k < width; ++k) {
        const uint8_t p = sourceRow[columns[k]];
        if constexpr (BRANCH_PER_PIXEL) {
            if (p != 0 && (!BEHIND || to[k] == 0)) {
                to[k] = static_cast<uint8_t>(p + offset);
            }
        } else {
            const uint8_t old = to[k];
            const bool ink = BEHIND ? ((p != 0) & (old == 0)) : p != 0;
            to[k] = ink ? static_cast<uint8_t>(p + offset) : old;
        }
    }
}

// The same row pixel by pixel, with the stepping done as it goes.
template <bool BEHIND>
inline void drawSteppedRow(const uint8_t* sourceRow, uint8_t sourceWidth, uint16_t d,
                           uint16_t depth, uint8_t offset) {
    uint8_t c = 0;
    uint8_t fh = 0;
    do {
        const uint8_t p = sourceRow[c];
        if (p != 0 && (!BEHIND || virtualScreen[d] == 0)) {
            virtualScreen[d] = static_cast<uint8_t>(p + offset);
        }
        ++d;
        const uint16_t t = static_cast<uint16_t>(fh + depth);
        fh = static_cast<uint8_t>(t);
        c = static_cast<uint8_t>(c + (t >> 8));
    } while (c < sourceWidth);
}

// One destination row by the ink spans of its source row: firstK[c] is the
// first pixel that shows source column c or one to its right, so each span
// of non-zero source columns [c0, c1) is the pixels firstK[c0] to
// firstK[c1] - 1, every one of them ink. The blank spans cost nothing.
template <bool BEHIND>
inline void drawInkRow(const uint8_t* sourceRow, const uint8_t* columns, const uint8_t* firstK,
                       uint32_t ink, uint8_t* to, uint8_t offset) {
    while (ink != 0) {
        const uint32_t low = ink & (0u - ink); // the lowest span's first column
        const uint32_t past = ink + low;       // that span cleared, the column after it set
        const uint8_t begin = firstK[__builtin_ctz(low)];
        const uint8_t end = firstK[__builtin_ctz(past)];
        ink &= past;
        // Counted up to 0 from below, so that the loop's end test is the
        // increment's own.
        const uint8_t* const fromEnd = columns + end;
        uint8_t* const toEnd = to + end;
        for (intptr_t k = static_cast<intptr_t>(begin) - end; k != 0; ++k) {
            if (!BEHIND || toEnd[k] == 0) {
                toEnd[k] = static_cast<uint8_t>(sourceRow[fromEnd[k]] + offset);
            }
        }
    }
}

// The rows of a glyph from virtualScreen offset s down. Per destination row,
// one addition of the depth to an 8-bit fraction and one multiplication by the
// glyph width for the source rows advanced. With ink (the glyph's rows in
// glyphInk) the rows are drawn span by span.
template <bool BEHIND>
void drawRows(const uint8_t* sourceRow, const uint16_t* ink, const uint8_t* columns,
              const uint8_t* firstK, uint8_t width, uint16_t s, uint16_t depth, uint8_t offset) {
    const uint8_t sourceWidth = glyphWidth;
    const uint8_t sourceHeight = glyphHeight;
    uint8_t* const screen = virtualScreen;
    uint8_t r = 0;
    // This start value decides which source rows are shown (at depth 282 row 8
    // is the one left out).
    uint8_t fv = static_cast<uint8_t>(2 * depth);
    for (;;) {
        // No clipping at the right: a row may run on into the next one (and
        // one that runs past the end of the 16-bit offsets wraps to 0).
        if (width != 0 && s + width <= 0x10000) {
            if (ink != nullptr) {
                drawInkRow<BEHIND>(sourceRow, columns, firstK, ink[r], screen + s, offset);
            } else {
                drawRow<BEHIND>(sourceRow, columns, width, screen + s, offset);
            }
        } else {
            drawSteppedRow<BEHIND>(sourceRow, sourceWidth, s, depth, offset);
        }

        s = static_cast<uint16_t>(s + ROW_STRIDE);
        if (s > FLOOR_OFFSET) {
            return; // a row starting exactly on the floor row is still drawn
        }
        const uint16_t t = static_cast<uint16_t>(fv + depth);
        fv = static_cast<uint8_t>(t);
        const uint8_t rowsAdvanced = static_cast<uint8_t>(t >> 8);
        r = static_cast<uint8_t>(r + rowsAdvanced);
        if (r >= sourceHeight) {
            return;
        }
        sourceRow += static_cast<uint8_t>(sourceWidth * rowsAdvanced);
    }
}
} // namespace

namespace {
// Fills the pixel tables of one depth: columns[k], the source column pixel k
// shows (per pixel one addition of the depth to an 8-bit fraction, the
// carries advancing the column), and firstK[c] for c = 0 to
// MAX_INK_COLUMNS, the first pixel that shows column c or one to its right.
// Returns the pixels of a row, or 0 when there are more than `capacity`.
uint8_t fillDepthTables(uint16_t depth, uint8_t* columns, uint8_t capacity, uint8_t* firstK) {
    uint8_t width = 0;
    uint8_t c = 0;
    uint8_t fh = 0;
    uint8_t shownFrom = 0; // firstK is set for the columns below this
    do {
        if (width == capacity) {
            return 0;
        }
        while (shownFrom <= c && shownFrom <= MAX_INK_COLUMNS) {
            firstK[shownFrom++] = width;
        }
        columns[width++] = c;
        const uint16_t t = static_cast<uint16_t>(fh + depth);
        fh = static_cast<uint8_t>(t);
        c = static_cast<uint8_t>(c + (t >> 8));
    } while (c < glyphWidth);
    while (shownFrom <= MAX_INK_COLUMNS) {
        firstK[shownFrom++] = width;
    }
    return width;
}

// The tables of the depths met so far, one place per depth mod 128 (the
// wave's 82 depths, 246-327, each have their own): they depend on the depth
// and the glyph width only.
constexpr uint8_t CACHED_PIXELS = 24;
constexpr uint8_t CACHED_ROWS = 24;
constexpr uint16_t CACHED_DEPTHS = 128;
struct DepthTables {
    uint16_t depth;
    uint8_t sourceWidth;  // glyphWidth when filled; 0: never filled
    uint8_t sourceHeight; // glyphHeight when filled
    uint8_t width;        // 0: more than CACHED_PIXELS
    uint8_t rows;         // destination rows; 0: more than CACHED_ROWS
    uint8_t columns[CACHED_PIXELS];
    uint8_t firstK[MAX_INK_COLUMNS + 1];
    uint8_t sourceRows[CACHED_ROWS]; // the source row each destination row shows
};

// The source rows of the destination rows as drawRows steps through them
// (the floor aside). Returns their count, or 0 when there are more than
// CACHED_ROWS or drawRows's source pointer would leave row r x width.
uint8_t fillRowTable(uint16_t depth, uint8_t* sourceRows) {
    uint8_t r = 0;
    uint8_t fv = static_cast<uint8_t>(2 * depth);
    uint8_t rows = 0;
    for (;;) {
        if (rows == CACHED_ROWS) {
            return 0;
        }
        sourceRows[rows++] = r;
        const uint16_t t = static_cast<uint16_t>(fv + depth);
        fv = static_cast<uint8_t>(t);
        const uint8_t rowsAdvanced = static_cast<uint8_t>(t >> 8);
        if (glyphWidth * rowsAdvanced > 0xFF) {
            return 0; // drawRows adds the step modulo 256
        }
        r = static_cast<uint8_t>(r + rowsAdvanced);
        if (r >= glyphHeight) {
            return rows;
        }
    }
}

// All the rows of a glyph with ink, from the tables, when none can wrap past
// the 16-bit offsets: per row one look-up of its source row.
template <bool BEHIND>
void drawTableRows(const uint8_t* glyphPixels, const uint16_t* ink, const DepthTables& t,
                   uint8_t rows, uint8_t* to, uint8_t offset) {
    const uint8_t sourceWidth = glyphWidth;
    for (uint8_t j = 0; j < rows; ++j) {
        const uint8_t r = t.sourceRows[j];
        drawInkRow<BEHIND>(glyphPixels + r * sourceWidth, t.columns, t.firstK, ink[r], to, offset);
        to += ROW_STRIDE;
    }
}
constinit DepthTables depthTables[CACHED_DEPTHS] = {};
} // namespace

void drawScaledGlyph(uint8_t glyph, uint16_t dest, uint16_t depth) {
    const uint8_t* sourceRow = FontResource + GLYPHS_OFFSET + glyph * glyphBytes;
    const uint16_t* ink = glyph < glyphCount && glyphInkRows == glyphCount * glyphHeight
                              ? glyphInk + glyph * glyphHeight
                              : nullptr;

    DepthTables& cached = depthTables[depth % CACHED_DEPTHS];
    if (cached.sourceWidth != glyphWidth || cached.sourceHeight != glyphHeight ||
        cached.depth != depth) {
        cached.depth = depth;
        cached.sourceWidth = glyphWidth;
        cached.sourceHeight = glyphHeight;
        cached.width = fillDepthTables(depth, cached.columns, CACHED_PIXELS, cached.firstK);
        cached.rows = fillRowTable(depth, cached.sourceRows);
    }
    // (A first row within the last 320 offsets is followed by rows wrapped to
    // the start: those go the general way.)
    if (ink != nullptr && cached.width != 0 && cached.rows != 0 && dest <= 0xFFFF - ROW_STRIDE) {
        // Rows drawn: each starting at most on the floor row (the first one
        // always), none running past the 16-bit offsets.
        uint8_t rows = cached.rows;
        if (dest > FLOOR_OFFSET) {
            rows = 1;
        } else {
            const uint16_t aboveFloor =
                static_cast<uint16_t>((FLOOR_OFFSET - dest) / ROW_STRIDE + 1);
            if (aboveFloor < rows) {
                rows = static_cast<uint8_t>(aboveFloor);
            }
        }
        if (dest + (rows - 1) * ROW_STRIDE + cached.width <= 0x10000) {
            uint8_t* const to = virtualScreen + dest;
            if (behindMode == 0) {
                drawTableRows<false>(sourceRow, ink, cached, rows, to, colourOffset);
            } else {
                drawTableRows<true>(sourceRow, ink, cached, rows, to, colourOffset);
            }
            return;
        }
    }
    const uint8_t* columns = cached.columns;
    const uint8_t* firstK = cached.firstK;
    uint8_t width = cached.width;
    uint8_t wideColumns[MAX_ROW_PIXELS];
    uint8_t wideFirstK[MAX_INK_COLUMNS + 1];
    if (width == 0) {
        // Rows wider than the cache holds (0: wider than MAX_ROW_PIXELS too).
        width = fillDepthTables(depth, wideColumns, MAX_ROW_PIXELS, wideFirstK);
        columns = wideColumns;
        firstK = wideFirstK;
    }

    if (behindMode == 0) {
        drawRows<false>(sourceRow, ink, columns, firstK, width, dest, depth, colourOffset);
    } else {
        drawRows<true>(sourceRow, ink, columns, firstK, width, dest, depth, colourOffset);
    }
}
