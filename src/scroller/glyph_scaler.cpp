#include "scroller/glyph_scaler.h"

#include "resources/font.h"
#include "scroller/scroller.h"
#include "shared/memory.h"

namespace {
constexpr uint16_t ROW_STRIDE = 320;
constexpr uint16_t GLYPHS_OFFSET = 9; // glyph 0 in FontResource
constexpr uint16_t FLOOR_OFFSET = FLOOR_ROW * ROW_STRIDE;
// Glyph rows of up to this many columns have ink masks (glyphInk).
constexpr uint8_t INK_COLUMNS = 16;

// The pixel tables of one depth. columns[k]: the source column pixel k of a
// row shows (per pixel one addition of the depth to an 8-bit fraction, the
// carries advancing the column). firstK[c], c = 0 to INK_COLUMNS: the first
// pixel that shows column c or one to its right, so that a span of ink
// columns [c0, c1) is the pixels firstK[c0] to firstK[c1] - 1. sourceRows[j]:
// the source row destination row j shows (the same stepping, from a fraction
// of 2 x depth: at depth 282 row 8 is the one left out).
struct Tables {
    const uint8_t* columns;
    const uint8_t* firstK;
    const uint8_t* sourceRows;
    uint8_t width; // pixels of a row
    uint8_t rows;  // destination rows until the source rows run out
};

// Fills columns and firstK; returns the pixels of a row, or 0 when there are
// more than `capacity`.
[[gnu::noinline]] uint8_t fillColumns(uint16_t depth, uint8_t* columns, uint8_t capacity,
                                      uint8_t* firstK) {
    uint8_t width = 0;
    uint8_t c = 0;
    uint8_t fh = 0;
    uint8_t shownFrom = 0; // firstK is set for the columns below this
    do {
        if (width == capacity) {
            return 0;
        }
        while (shownFrom <= c && shownFrom <= INK_COLUMNS) {
            firstK[shownFrom++] = width;
        }
        columns[width++] = c;
        const uint16_t t = static_cast<uint16_t>(fh + depth);
        fh = static_cast<uint8_t>(t);
        c = static_cast<uint8_t>(c + (t >> 8));
    } while (c < glyphWidth);
    while (shownFrom <= INK_COLUMNS) {
        firstK[shownFrom++] = width;
    }
    return width;
}

// Fills sourceRows; returns the destination rows, or when there are more
// than `capacity`, `capacity` if `cut`, else 0.
[[gnu::noinline]] uint8_t fillRows(uint16_t depth, uint8_t* sourceRows, uint8_t capacity,
                                   bool cut) {
    uint8_t r = 0;
    uint8_t fv = static_cast<uint8_t>(2 * depth);
    uint8_t rows = 0;
    for (;;) {
        if (rows == capacity) {
            return cut ? rows : 0;
        }
        sourceRows[rows++] = r;
        const uint16_t t = static_cast<uint16_t>(fv + depth);
        fv = static_cast<uint8_t>(t);
        r = static_cast<uint8_t>(r + (t >> 8));
        if (r >= glyphHeight) {
            return rows;
        }
    }
}

// The tables of the depths met so far, one place per depth mod 64 (the
// wave's 18 depths, 246-327, each have their own): they depend on the depth and
// the glyph metrics only. Depths whose rows are wider or taller than a place
// holds are filled into the spare tables, glyph by glyph.
constexpr uint8_t CACHED_PIXELS = 24;
constexpr uint8_t CACHED_ROWS = 24;
constexpr uint16_t CACHED_DEPTHS = 64;
struct CachedTables {
    Tables tables;
    uint16_t depth; // 0: never filled
    uint8_t columns[CACHED_PIXELS];
    uint8_t firstK[INK_COLUMNS + 1];
    uint8_t sourceRows[CACHED_ROWS];
};
constinit CachedTables cachedTables[CACHED_DEPTHS] = {};
// The glyph metrics the cached tables were filled for.
constinit uint8_t cachedWidth = 0;
constinit uint8_t cachedHeight = 0;

// A glyph draws at most 70 rows: one that starts in the last 320 offsets,
// then rows 0-68.
constexpr uint8_t SPARE_PIXELS = 255;
constexpr uint8_t SPARE_ROWS = 70;
struct SpareTables {
    Tables tables;
    uint8_t columns[SPARE_PIXELS];
    uint8_t firstK[INK_COLUMNS + 1];
    uint8_t sourceRows[SPARE_ROWS];
};
constinit SpareTables spareTables = {};

const Tables& tablesFor(uint16_t depth) {
    if (cachedWidth != glyphWidth || cachedHeight != glyphHeight) {
#pragma GCC unroll 1
        for (CachedTables& c : cachedTables) {
            c.depth = 0;
        }
        cachedWidth = glyphWidth;
        cachedHeight = glyphHeight;
    }
    CachedTables& cached = cachedTables[depth % CACHED_DEPTHS];
    if (cached.depth != depth) {
        cached.depth = depth;
        Tables& t = cached.tables;
        t = {cached.columns, cached.firstK, cached.sourceRows, 0, 0};
        t.rows = fillRows(depth, cached.sourceRows, CACHED_ROWS, false);
        if (t.rows != 0) {
            t.width = fillColumns(depth, cached.columns, CACHED_PIXELS, cached.firstK);
        }
    }
    if (cached.tables.width != 0) {
        return cached.tables;
    }
    SpareTables& spare = spareTables;
    Tables& t = spare.tables;
    t = {spare.columns, spare.firstK, spare.sourceRows, 0, 0};
    t.width = fillColumns(depth, spare.columns, SPARE_PIXELS, spare.firstK);
    t.rows = fillRows(depth, spare.sourceRows, SPARE_ROWS, true);
    return t;
}

bool depthDrawn(uint16_t depth) {
    return depth >= SCALED_DEPTH_LOWEST && depth <= SCALED_DEPTH_HIGHEST;
}

// One destination row from the ink mask of its source row: each span of ink
// columns is a run of pixels that are all ink, so the blank spans cost
// nothing and the ink needs no test.
template <bool BEHIND>
inline void drawSpans(const uint8_t* pixels, const Tables& t, uint32_t ink, uint8_t* to,
                      uint8_t offset) {
    while (ink != 0) {
        const uint32_t low = ink & (0u - ink); // the lowest span's first column
        const uint32_t past = ink + low;       // that span cleared, the column after it set
        const uint8_t begin = t.firstK[__builtin_ctz(low)];
        const uint8_t end = t.firstK[__builtin_ctz(past)];
        ink &= past;
        // Counted up to 0 from below, so that the loop's end test is the
        // increment's own.
        const uint8_t* const fromEnd = t.columns + end;
        uint8_t* const toEnd = to + end;
        for (intptr_t k = static_cast<intptr_t>(begin) - end; k != 0; ++k) {
            if (!BEHIND || toEnd[k] == 0) {
                toEnd[k] = static_cast<uint8_t>(pixels[fromEnd[k]] + offset);
            }
        }
    }
}

// Rows from + 0 to from + rows - 1 of the tables, the first at `to` and each
// one 320 bytes below the one before: the portable way, for every glyph.
template <bool BEHIND>
[[gnu::noinline]] void drawRows(const uint8_t* glyphPixels, const uint16_t* ink, const Tables& t,
                                uint8_t from, uint8_t rows, uint8_t* to, uint8_t offset) {
    const uint8_t sourceWidth = glyphWidth;
    const uint8_t* row = t.sourceRows + from;
    const uint8_t* const end = row + rows;
    do {
        const uint8_t r = *row;
        const uint32_t rowInk = ink[r];
        if (rowInk != 0) {
            drawSpans<BEHIND>(glyphPixels + r * sourceWidth, t, rowInk, to, offset);
        }
        to += ROW_STRIDE;
    } while (++row != end);
}

// Rows from offset s down to the floor row, at most `rows` of them.
uint8_t rowsAboveFloor(uint16_t s, uint8_t rows) {
    const uint16_t aboveFloor = static_cast<uint16_t>((FLOOR_OFFSET - s) / ROW_STRIDE + 1);
    return aboveFloor < rows ? static_cast<uint8_t>(aboveFloor) : rows;
}

// The whole glyph from offset dest. A row is drawn when it starts at most on
// the floor row, the first one always (unless it would run past the end of
// virtualScreen); offsets are 16 bits, so the rows after one that starts in
// the last 320 go on from the top of virtualScreen.
template <bool BEHIND>
void drawGlyphRows(const uint8_t* glyphPixels, const uint16_t* ink, const Tables& t, uint16_t dest,
                   uint8_t offset) {
    uint8_t* const screen = virtualScreen;
    if (dest <= FLOOR_OFFSET) {
        drawRows<BEHIND>(glyphPixels, ink, t, 0, rowsAboveFloor(dest, t.rows), screen + dest,
                         offset);
        return;
    }
    if (dest <= VIRTUAL_SCREEN_BYTES - t.width) {
        drawRows<BEHIND>(glyphPixels, ink, t, 0, 1, screen + dest, offset);
    }
    const uint16_t next = static_cast<uint16_t>(dest + ROW_STRIDE);
    if (next < ROW_STRIDE && t.rows > 1) {
        drawRows<BEHIND>(glyphPixels, ink, t, 1, rowsAboveFloor(next, t.rows - 1), screen + next,
                         offset);
    }
}

// With byte lanes, a whole destination row of up to 16 pixels at once: the
// source row (the lanes from the glyph width on cleared) is turned into the
// row of pixels by one move per pixel k whose column does not follow the one
// before by one: where columns[k] = columns[k - 1] + 2 the lanes from k on
// take the lane above them, where it repeats it they take the lane below.
// Applied from the lowest k up, pixel k ends up holding source column
// columns[k]. Then the ink lanes go over the row (in behind mode only where
// the row holds 0), the others keep their bytes. Returns false when the lanes
// cannot draw the glyph: rows wider than 16, a source row longer than 16,
// columns stepping by more than 2, or loads or stores that would leave the
// font or virtualScreen.
constexpr uint8_t LANES = sizeof(ByteLanes);
constexpr ByteLanes LANE_INDEX = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

[[maybe_unused]] inline ByteLanes lanesBelow(uint8_t k) {
    return reinterpret_cast<ByteLanes>(LANE_INDEX < k);
}

template <bool BEHIND>
bool drawLaneRows(const uint8_t* glyphPixels, const uint16_t* ink, const Tables& t, uint16_t dest,
                  uint8_t offset) {
    const uint8_t sourceWidth = glyphWidth;
    const uint8_t width = t.width;
    if (dest > FLOOR_OFFSET || width > LANES || sourceWidth > LANES) {
        return false;
    }
    const uint8_t rows = rowsAboveFloor(dest, t.rows);
    if (glyphPixels + (glyphHeight - 1) * sourceWidth + LANES >
            FontResource + FONT_RESOURCE_BYTES ||
        dest + (rows - 1) * ROW_STRIDE + LANES > VIRTUAL_SCREEN_BYTES) {
        return false;
    }
    ByteLanes from[LANES];
    bool skips[LANES];
    uint8_t moves = 0;
    for (uint8_t k = 1; k < width; ++k) {
        const uint8_t step = static_cast<uint8_t>(t.columns[k] - t.columns[k - 1]);
        if (step == 1) {
            continue;
        }
        if (step > 2) {
            return false;
        }
        from[moves] = lanesBelow(k);
        skips[moves++] = step == 2;
    }
    const ByteLanes sourceLanes = lanesBelow(sourceWidth);
    const ByteLanes pixelLanes = lanesBelow(width);
    const ByteLanes zero = {};
    uint8_t* to = virtualScreen + dest;
    for (uint8_t j = 0; j < rows; ++j, to += ROW_STRIDE) {
        const uint8_t r = t.sourceRows[j];
        if (ink[r] == 0) {
            continue;
        }
        ByteLanes v = loadLanes(glyphPixels + r * sourceWidth) & sourceLanes;
        for (uint8_t m = 0; m < moves; ++m) {
            const ByteLanes moved =
                skips[m] ? __builtin_shufflevector(v, zero, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                                   13, 14, 15, 16)
                         : __builtin_shufflevector(zero, v, 0, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                                   25, 26, 27, 28, 29, 30);
            v = (v & from[m]) | (moved & ~from[m]);
        }
        const ByteLanes old = loadLanes(to);
        ByteLanes drawn = reinterpret_cast<ByteLanes>(v != 0) & pixelLanes;
        if constexpr (BEHIND) {
            drawn &= reinterpret_cast<ByteLanes>(old == 0);
        }
        storeLanes(to, (old & ~drawn) | ((v + offset) & drawn));
    }
    return true;
}
} // namespace

void drawScaled(uint8_t glyph, uint16_t dest, uint16_t depth, uint8_t offset, bool behind) {
    if (glyph >= glyphCount || glyphInkRows != glyphCount * glyphHeight || !depthDrawn(depth)) {
        return;
    }
    const uint8_t* const pixels = FontResource + GLYPHS_OFFSET + glyph * glyphBytes;
    const uint16_t* const ink = glyphInk + glyph * glyphHeight;
    const Tables& t = tablesFor(depth);
    if constexpr (HAS_BYTE_LANES) {
        if (behind ? drawLaneRows<true>(pixels, ink, t, dest, offset)
                   : drawLaneRows<false>(pixels, ink, t, dest, offset)) {
            return;
        }
    }
    if (behind) {
        drawGlyphRows<true>(pixels, ink, t, dest, offset);
    } else {
        drawGlyphRows<false>(pixels, ink, t, dest, offset);
    }
}

// The painter's order (left to right, a behind-mode glyph filling only bytes
// that are 0) leaves on each byte the ink of the last opaque glyph there, or
// else of the first behind-mode one. When every byte the glyphs can write is 0
// before and no ink is drawn as 0, drawing every glyph opaque gives the same
// bytes: first the behind-mode ones from right to left, then the opaque ones
// from left to right. That needs no test of the buffer per pixel.
void drawPlacedGlyphs(const PlacedGlyph* placed, uint8_t count, uint16_t first, uint16_t end) {
    bool opaque = !glyphPixel128; // the offsets are 0 and 128
    for (uint8_t i = 0; i < count && opaque; ++i) {
        const uint16_t dest = placed[i].dest;
        const uint16_t depth = placed[i].depth;
        if (depthDrawn(depth)) {
            const Tables& t = tablesFor(depth);
            opaque = dest >= first && dest <= FLOOR_OFFSET &&
                     dest + (rowsAboveFloor(dest, t.rows) - 1) * ROW_STRIDE + t.width <= end;
        }
    }
    if (!opaque) {
        for (uint8_t i = 0; i < count; ++i) {
            const PlacedGlyph& p = placed[i];
            drawScaled(p.glyph, p.dest, p.depth, p.offset, p.behind);
        }
        return;
    }
    for (uint8_t i = count; i-- > 0;) {
        const PlacedGlyph& p = placed[i];
        if (p.behind) {
            drawScaled(p.glyph, p.dest, p.depth, p.offset, false);
        }
    }
    for (uint8_t i = 0; i < count; ++i) {
        const PlacedGlyph& p = placed[i];
        if (!p.behind) {
            drawScaled(p.glyph, p.dest, p.depth, p.offset, false);
        }
    }
}

void drawScaledGlyph(uint8_t glyph, uint16_t dest, uint16_t depth) {
    drawScaled(glyph, dest, depth, colourOffset, behindMode != 0);
}
