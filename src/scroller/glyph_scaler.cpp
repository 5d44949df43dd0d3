#include "scroller/glyph_scaler.h"

#include "resources/font.h"
#include "scroller/run_rows.h"
#include "scroller/scroller.h"
#include "shared/memory.h"
#include "shared/state_blocks.h"

namespace {
constexpr uint16_t ROW_STRIDE = 320;
constexpr uint16_t GLYPHS_OFFSET = 9; // glyph 0 in FontResource
constexpr uint16_t FLOOR_OFFSET = FLOOR_ROW * ROW_STRIDE;

// The pixel tables of one depth. columns[k]: the source column pixel k of a
// row shows (per pixel one addition of the depth to an 8-bit fraction, the
// carries advancing the column). sourceRows[j]: the source row destination
// row j shows (the same stepping, from a fraction of 2 x depth: at depth 282
// row 8 is the one left out).
struct Tables {
    const uint8_t* columns;
    const uint8_t* sourceRows;
    uint8_t width; // pixels of a row
    uint8_t rows;  // destination rows until the source rows run out
    uint8_t place; // of the cached tables (NO_PLACE: the spare ones)
};
constexpr uint8_t NO_PLACE = 0xFF;

// Fills columns; returns the pixels of a row, or 0 when there are more than
// `capacity`.
[[gnu::noinline]] uint8_t fillColumns(uint16_t depth, uint8_t* columns, uint8_t capacity) {
    uint8_t width = 0;
    uint8_t c = 0;
    uint8_t fh = 0;
    do {
        if (width == capacity) {
            return 0;
        }
        columns[width++] = c;
        const uint16_t t = static_cast<uint16_t>(fh + depth);
        fh = static_cast<uint8_t>(t);
        c = static_cast<uint8_t>(c + (t >> 8));
    } while (c < glyphWidth);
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

// The tables of the depths met so far, in 32 places, depth d at (d + d / 32)
// mod 32 (the wave's 18 depths, 246-327, each have their own; no division): they depend on the
// depth and the glyph metrics only. Depths whose rows are wider or taller than a place holds
// (depths below 240) are filled into the spare tables, glyph by glyph.
constexpr uint8_t CACHED_PIXELS = 16;
constexpr uint8_t CACHED_ROWS = 22;
constexpr uint16_t CACHED_DEPTHS = 32;
struct CachedTables {
    Tables tables;
    uint16_t depth;
    uint16_t filling; // cachedFilling when filled
    uint8_t columns[CACHED_PIXELS];
    uint8_t sourceRows[CACHED_ROWS];
};
constinit CachedTables cachedTables[CACHED_DEPTHS] = {};
// The glyph metrics the cached tables were filled for.
constinit uint8_t cachedWidth = 0;
constinit uint8_t cachedHeight = 0;
// Counts the metrics met; 0: none yet.
constinit uint16_t cachedFilling = 0;

// A glyph draws at most 69 rows, rows 0-68.
constexpr uint8_t SPARE_PIXELS = 255;
constexpr uint8_t SPARE_ROWS = 69;
struct SpareTables {
    Tables tables;
    uint8_t columns[SPARE_PIXELS];
    uint8_t sourceRows[SPARE_ROWS];
};
constinit SpareTables spareTables = {};

uint8_t depthPlace(uint16_t depth) {
    return static_cast<uint8_t>((depth + (depth >> 5)) % CACHED_DEPTHS);
}

// With byte lanes, the moves that turn a source row into a row of pixels
// (drawLaneRows), made with the tables of each place: at pixel k (at[m]) the
// lanes from k on take the lane above them (skips[m]: the column after the
// one before is left out) or the one below (it repeats).
constexpr uint8_t LANES = sizeof(ByteLanes);
struct LaneMoves {
    ByteLanes from[LANES]; // the lanes below at[m]
    bool skips[LANES];
    uint8_t count;
    bool usable; // every column steps by 1 or 2 from the one before
};
[[maybe_unused]] constinit LaneMoves laneMoves[CACHED_DEPTHS] = {};
constexpr ByteLanes LANE_INDEX = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

[[maybe_unused]] inline ByteLanes lanesBelow(uint8_t k) {
    return reinterpret_cast<ByteLanes>(LANE_INDEX < k);
}

[[maybe_unused]] void fillLaneMoves(const Tables& t) {
    LaneMoves& m = laneMoves[t.place];
    m.count = 0;
    m.usable = t.width <= LANES;
    for (uint8_t k = 1; k < t.width && m.usable; ++k) {
        const uint8_t step = static_cast<uint8_t>(t.columns[k] - t.columns[k - 1]);
        if (step != 1) {
            m.usable = step == 2 || step == 0;
            m.from[m.count] = lanesBelow(k);
            m.skips[m.count++] = step == 2;
        }
    }
}

[[gnu::noinline]] const Tables& fillTablesFor(uint16_t depth) {
    CachedTables& cached = cachedTables[depthPlace(depth)];
    if (cachedWidth != glyphWidth || cachedHeight != glyphHeight) {
        cachedWidth = glyphWidth;
        cachedHeight = glyphHeight;
        ++cachedFilling; // every table filled before is out of date
    }
    if (cached.depth != depth || cached.filling != cachedFilling) {
        cached.depth = depth;
        cached.filling = cachedFilling;
        Tables& t = cached.tables;
        t = {cached.columns, cached.sourceRows, 0, 0, depthPlace(depth)};
        t.rows = fillRows(depth, cached.sourceRows, CACHED_ROWS, false);
        if (t.rows != 0) {
            t.width = fillColumns(depth, cached.columns, CACHED_PIXELS);
        }
        if constexpr (HAS_BYTE_LANES) {
            fillLaneMoves(t);
        }
    }
    if (cached.tables.width != 0) {
        return cached.tables;
    }
    SpareTables& spare = spareTables;
    Tables& t = spare.tables;
    t = {spare.columns, spare.sourceRows, 0, 0, NO_PLACE};
    t.width = fillColumns(depth, spare.columns, SPARE_PIXELS);
    t.rows = fillRows(depth, spare.sourceRows, SPARE_ROWS, true);
    return t;
}

// The tables of a depth; the look-up of a depth met before is inline.
inline const Tables& tablesFor(uint16_t depth) {
    const CachedTables& cached = cachedTables[depthPlace(depth)];
    if (cached.depth == depth && cached.filling == cachedFilling && cachedWidth == glyphWidth &&
        cachedHeight == glyphHeight && cached.tables.width != 0) {
        return cached.tables;
    }
    return fillTablesFor(depth);
}

bool depthDrawn(uint16_t depth) {
    return depth >= SCALED_DEPTH_LOWEST && depth <= SCALED_DEPTH_HIGHEST;
}

// A destination row as runs of ink: the number of runs, then for each run
// its first pixel k, its length n and its n pixels (p + offset), and, in a
// row that has them, the same n pixels one shade on (p + offset + 1: the
// reflection's tint). A row of SPARE_PIXELS pixels has at most 128 runs.
constexpr uint16_t RUN_ROW_BYTES = 1 + 2 * 128 + 2 * SPARE_PIXELS;

// Writes the runs of the row of source pixels `pixels` at `out`; returns the
// byte after them.
uint8_t* buildRunRow(const uint8_t* pixels, const Tables& t, uint8_t offset, bool withTint,
                     uint8_t* out) {
    uint8_t* const count = out++;
    uint8_t runs = 0;
    const uint8_t* column = t.columns;
    const uint8_t* const end = column + t.width;
    while (column != end) {
        uint8_t p = pixels[*column];
        if (p == 0) {
            ++column;
            continue;
        }
        uint8_t* const head = out;
        head[0] = static_cast<uint8_t>(column - t.columns);
        out += 2;
        do {
            *out++ = static_cast<uint8_t>(p + offset);
        } while (++column != end && (p = pixels[*column]) != 0);
        const uint8_t n = static_cast<uint8_t>(out - head - 2);
        head[1] = n;
        if (withTint) {
            for (uint8_t i = 0; i < n; ++i) {
                out[i] = static_cast<uint8_t>(head[2 + i] + 1);
            }
            out += n;
        }
        ++runs;
    }
    *count = runs;
    return out;
}

// Draws one row of runs from `to` in behind mode, only over bytes that are 0;
// returns the byte after the row. (Opaque rows go through drawRunRows.)
const uint8_t* drawBehindRow(const uint8_t* p, bool withTint, uint8_t* to) {
    for (uint8_t runs = *p++; runs != 0; --runs) {
        const uint8_t k = p[0];
        const uint8_t n = p[1];
        for (uint8_t i = 0; i < n; ++i) {
            if (to[k + i] == 0) {
                to[k + i] = p[2 + i];
            }
        }
        p += 2 + (withTint ? 2 : 1) * n;
    }
    return p;
}

// The glyphs of the scroll text at the depths of the wave, as rows of runs,
// made once before the show (keepScaledDepth, storeScaledGlyph): a frame then
// copies runs of ink. glyphStore holds, in this order:
// - the index: each entry's offset in glyphStore (NOT_STORED: none) by the
//   glyph's pair (glyph and colour offset) and the depth's place (the places
//   of the depth tables);
// - the pairs: that of glyph g with offset 0 at [g], with offset 128 at
//   [256 + g] (NO_PAIR: none);
// - the row of runs drawRows makes when a glyph is not stored;
// - the entries, each the rows of its depth's place, with tint pixels in the
//   rows that are even at the top the place was made for.
// (They are there rather than in static storage, which the DOS program keeps
// within its first 64 KB.)
constexpr uint8_t STORED_PAIRS = 64;
constexpr uint32_t NOT_STORED = 0xFFFFFFFF;
constexpr uint32_t STORE_INDEX_BYTES = STORED_PAIRS * CACHED_DEPTHS * sizeof(uint32_t);
constexpr uint32_t STORE_PAIRS_AT = STORE_INDEX_BYTES;
constexpr uint32_t STORE_ROW_AT = STORE_PAIRS_AT + 2 * 256;
constexpr uint32_t STORE_ENTRIES_AT = STORE_ROW_AT + RUN_ROW_BYTES;
static_assert(STORE_ENTRIES_AT < GLYPH_STORE_BYTES, "room for entries");
constexpr uint8_t NO_PAIR = 0xFF;
struct StorePlace {
    uint16_t depth; // 0: none stored
    uint8_t rows;   // rows of each entry
    bool evenFirst; // its first row is a tint row
};
constinit StorePlace storePlaces[CACHED_DEPTHS] = {};
// cachedFilling when the store was made (0: never), the bytes it takes and
// the pairs in it.
constinit uint16_t storeFilling = 0;
constinit uint32_t storeUsed = 0;
constinit uint8_t storePairs = 0;

uint32_t* storeIndex() {
    return reinterpret_cast<uint32_t*>(glyphStore);
}
uint8_t& pairOf(uint8_t offset, uint8_t g) {
    return glyphStore[STORE_PAIRS_AT + (offset >> 7) * 256 + g];
}

// A stored entry: its rows and whether the first has tint pixels.
struct Stored {
    const uint8_t* rows; // nullptr: none
    bool evenFirst;
};

// The entry of glyph g at offset and depth when it is stored with at least
// `rows` rows and, where a tint is drawn, tint rows from the first if `even`.
Stored storedEntry(uint8_t g, uint8_t offset, uint16_t depth, uint8_t rows, bool tinted,
                   bool even) {
    if (storeFilling != cachedFilling || (offset != 0 && offset != 128)) {
        return {nullptr, false};
    }
    const uint8_t pair = pairOf(offset, g);
    const uint8_t place = depthPlace(depth);
    const StorePlace& sp = storePlaces[place];
    if (pair == NO_PAIR || sp.depth != depth || rows > sp.rows ||
        (tinted && even != sp.evenFirst)) {
        return {nullptr, false};
    }
    const uint32_t at = storeIndex()[pair * CACHED_DEPTHS + place];
    return {at == NOT_STORED ? nullptr : glyphStore + at, sp.evenFirst};
}

// Rows 0 to rows - 1 of the tables, the first at `to` and each one 320 bytes
// below the one before, from the stored entry, or else made row by row from
// the glyph's pixels: the portable way, for every glyph. With a tint (opaque
// only), the rows `even` marks (it flips from row to row) also go to it, one
// 320-byte row of it after the other.
template <bool BEHIND>
[[gnu::noinline]] void drawRows(Stored entry, uint8_t glyph, const Tables& t, uint8_t rows,
                                uint8_t* to, uint8_t offset, uint8_t* tint = nullptr,
                                bool even = false) {
    if (!BEHIND && entry.rows != nullptr) {
        drawRunRows(entry.rows, rows, entry.evenFirst, to, tint);
        return;
    }
    const uint8_t* const glyphPixels = FontResource + GLYPHS_OFFSET + glyph * glyphBytes;
    uint8_t* const rowRuns = glyphStore + STORE_ROW_AT;
    const uint8_t* stored = entry.rows;
    bool storedTint = entry.evenFirst; // a stored row's tint pixels, every other row
    for (uint8_t j = 0; j < rows; ++j) {
        if constexpr (BEHIND) {
            if (stored != nullptr) {
                stored = drawBehindRow(stored, storedTint, to);
                storedTint = !storedTint;
            } else {
                buildRunRow(glyphPixels + t.sourceRows[j] * glyphWidth, t, offset, false, rowRuns);
                drawBehindRow(rowRuns, false, to);
            }
        } else {
            // Made here, a row has tint pixels where they are drawn.
            const bool tinted = tint != nullptr && even;
            buildRunRow(glyphPixels + t.sourceRows[j] * glyphWidth, t, offset, tinted, rowRuns);
            drawRunRows(rowRuns, 1, tinted, to, tint);
            if (tinted) {
                tint += ROW_STRIDE;
            }
            even = !even;
        }
        to += ROW_STRIDE;
    }
}

// Rows 0 to rows - 1 from offset s down, in either mode.
[[gnu::noinline]] void drawPart(bool behind, uint8_t glyph, const Tables& t, uint16_t depth,
                                uint8_t rows, uint16_t s, uint8_t offset) {
    uint8_t* const to = virtualScreen + s;
    const Stored stored = storedEntry(glyph, offset, depth, rows, false, false);
    if (behind) {
        drawRows<true>(stored, glyph, t, rows, to, offset);
    } else {
        drawRows<false>(stored, glyph, t, rows, to, offset);
    }
}

// Rows from offset s down to the floor row, at most `rows` of them.
uint8_t rowsAboveFloor(uint16_t s, uint8_t rows) {
    const uint16_t aboveFloor = static_cast<uint16_t>((FLOOR_OFFSET - s) / ROW_STRIDE + 1);
    return aboveFloor < rows ? static_cast<uint8_t>(aboveFloor) : rows;
}

// The whole glyph from offset dest: each row that starts at most on the floor
// row, and the first one always, unless it would run past the end of
// virtualScreen (a glyph placed beyond the buffer draws nothing).
void drawGlyphWhole(bool behind, uint8_t glyph, const Tables& t, uint16_t depth, uint16_t dest,
                    uint8_t offset) {
    if (dest <= FLOOR_OFFSET) {
        drawPart(behind, glyph, t, depth, rowsAboveFloor(dest, t.rows), dest, offset);
    } else if (dest <= VIRTUAL_SCREEN_BYTES - t.width) {
        drawPart(behind, glyph, t, depth, 1, dest, offset);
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
template <bool BEHIND, bool TINT = false>
bool drawLaneRows(const uint8_t* glyphPixels, const uint16_t* ink, const Tables& t, uint16_t dest,
                  uint8_t offset, uint8_t* tint = nullptr, bool even = false) {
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
    if (t.place == NO_PLACE || !laneMoves[t.place].usable) {
        return false;
    }
    const LaneMoves& lm = laneMoves[t.place];
    const ByteLanes* const from = lm.from;
    const bool* const skips = lm.skips;
    const uint8_t moves = lm.count;
    const ByteLanes sourceLanes = lanesBelow(sourceWidth);
    const ByteLanes pixelLanes = lanesBelow(width);
    const ByteLanes zero = {};
    uint8_t* to = virtualScreen + dest;
    for (uint8_t j = 0; j < rows; ++j, to += ROW_STRIDE) {
        const uint8_t r = t.sourceRows[j];
        uint8_t* const tintRow = TINT && even ? tint : nullptr;
        if constexpr (TINT) {
            tint += even ? ROW_STRIDE : 0;
            even = !even;
        }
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
        if (TINT && tintRow != nullptr) {
            storeLanes(tintRow, (loadLanes(tintRow) & ~drawn) | ((v + offset + 1) & drawn));
        }
    }
    return true;
}
} // namespace

namespace {
// A glyph of the font with ink masks, at a depth the scaler draws.
bool drawable(uint8_t glyph, uint16_t depth) {
    return glyph < glyphCount && glyphInkRows == glyphCount * glyphHeight && depthDrawn(depth);
}
} // namespace

void drawScaled(uint8_t glyph, uint16_t dest, uint16_t depth, uint8_t offset, bool behind) {
    if (!drawable(glyph, depth)) {
        return;
    }
    const Tables& t = tablesFor(depth);
    if constexpr (HAS_BYTE_LANES) {
        const uint8_t* const pixels = FontResource + GLYPHS_OFFSET + glyph * glyphBytes;
        const uint16_t* const ink = glyphInk + glyph * glyphHeight;
        if (behind ? drawLaneRows<true>(pixels, ink, t, dest, offset)
                   : drawLaneRows<false>(pixels, ink, t, dest, offset)) {
            return;
        }
    }
    drawGlyphWhole(behind, glyph, t, depth, dest, offset);
}

// One placed glyph, opaque, wholly above the floor row, with its tint rows
// from row first / 320 on.
[[gnu::noinline]] void drawOpaque(const PlacedGlyph& p, const Tables& t, uint16_t first,
                                  uint8_t* tint) {
    const uint16_t row = static_cast<uint16_t>((p.dest - first) / ROW_STRIDE);
    // The tint row of the first even row from the glyph's top.
    if (tint != nullptr) {
        tint += (row + 1) / 2 * ROW_STRIDE + p.dest % ROW_STRIDE;
    }
    const bool even = row % 2 == 0;
    if constexpr (HAS_BYTE_LANES) {
        const uint8_t* const pixels = FontResource + GLYPHS_OFFSET + p.glyph * glyphBytes;
        const uint16_t* const ink = glyphInk + p.glyph * glyphHeight;
        if (tint != nullptr
                ? drawLaneRows<false, true>(pixels, ink, t, p.dest, p.offset, tint, even)
                : drawLaneRows<false>(pixels, ink, t, p.dest, p.offset)) {
            return;
        }
    }
    const uint8_t rows = rowsAboveFloor(p.dest, t.rows);
    const Stored entry = storedEntry(p.glyph, p.offset, p.depth, rows, tint != nullptr, even);
    uint8_t* const to = virtualScreen + p.dest;
    if (entry.rows != nullptr) {
        // Straight from here: the DOS program's stack is 512 bytes.
        drawRunRows(entry.rows, rows, entry.evenFirst, to, tint);
    } else {
        drawRows<false>(entry, p.glyph, t, rows, to, p.offset, tint, even);
    }
}

// The tables of the glyphs drawPlacedGlyphs draws.
constexpr uint8_t MOST_PLACED = 32;
constinit const Tables* placedTables[MOST_PLACED] = {};

// The painter's order (left to right, a behind-mode glyph filling only bytes
// that are 0) leaves on each byte the ink of the last opaque glyph there, or
// else of the first behind-mode one. When every byte the glyphs can write is 0
// before and no ink is drawn as 0, drawing every glyph opaque gives the same
// bytes: first the behind-mode ones from right to left, then the opaque ones
// from left to right. That needs no test of the buffer per pixel.
bool drawPlacedGlyphs(const PlacedGlyph* placed, uint8_t count, uint16_t first, uint16_t end,
                      uint8_t* tint) {
    bool opaque = !glyphPixel128 && count <= MOST_PLACED; // the offsets are 0 and 128
    for (uint8_t i = 0; i < count && opaque; ++i) {
        const PlacedGlyph& p = placed[i];
        opaque = drawable(p.glyph, p.depth) && p.dest >= first && p.dest <= FLOOR_OFFSET;
        if (opaque) {
            const Tables& t = tablesFor(p.depth);
            placedTables[i] = &t;
            opaque = p.dest + (rowsAboveFloor(p.dest, t.rows) - 1) * ROW_STRIDE + t.width <= end;
        }
    }
    if (!opaque) {
        for (uint8_t i = 0; i < count; ++i) {
            const PlacedGlyph& p = placed[i];
            drawScaled(p.glyph, p.dest, p.depth, p.offset, p.behind);
        }
        return false;
    }
    // The behind-mode glyphs first, from the right, then the others.
    for (uint8_t n = count; n-- > 0;) {
        if (placed[n].behind) {
            drawOpaque(placed[n], *placedTables[n], first, tint);
        }
    }
    for (uint8_t n = 0; n < count; ++n) {
        if (!placed[n].behind) {
            drawOpaque(placed[n], *placedTables[n], first, tint);
        }
    }
    return tint != nullptr;
}

void startScaledGlyphs() {
    storeFilling = 0;
    storeUsed = STORE_ENTRIES_AT;
    storePairs = 0;
    if constexpr (!HAS_BYTE_LANES) {
        fillBytes(reinterpret_cast<uint8_t*>(storePlaces), 0, sizeof storePlaces);
        fillBytes(glyphStore, 0xFF, STORE_ROW_AT); // no entry, no pair
    }
}

void keepScaledDepth(uint16_t depth, int16_t top) {
    if constexpr (HAS_BYTE_LANES) {
        return; // the lanes draw from the font itself
    }
    StorePlace& sp = storePlaces[depthPlace(depth)];
    if (storePairs != 0 || !depthDrawn(depth) || sp.depth != 0) {
        return; // a depth met before, or another's place: drawn from the font
    }
    const Tables& t = tablesFor(depth);
    const uint8_t rows = top >= 0 && top <= FLOOR_ROW
                             ? rowsAboveFloor(static_cast<uint16_t>(top * ROW_STRIDE), t.rows)
                             : uint8_t{1};
    sp = {depth, rows, top % 2 == 0};
}

void storeScaledGlyph(uint8_t glyph, uint8_t offset) {
    if constexpr (HAS_BYTE_LANES) {
        return;
    }
    if (glyph >= glyphCount || (offset != 0 && offset != 128) || pairOf(offset, glyph) != NO_PAIR ||
        storePairs == STORED_PAIRS) {
        return;
    }
    const uint8_t pair = storePairs++;
    pairOf(offset, glyph) = pair;
    const uint8_t* const pixels = FontResource + GLYPHS_OFFSET + glyph * glyphBytes;
    for (uint8_t place = 0; place < CACHED_DEPTHS; ++place) {
        const StorePlace& sp = storePlaces[place];
        if (sp.depth == 0) {
            continue;
        }
        const Tables& t = tablesFor(sp.depth);
        // The most a row can take: every other pixel a run of one.
        if (t.width == 0 || storeUsed + sp.rows * (2u + 3u * t.width) > GLYPH_STORE_BYTES) {
            continue; // no room: drawn from the font, row by row
        }
        storeIndex()[pair * CACHED_DEPTHS + place] = storeUsed;
        uint8_t* out = glyphStore + storeUsed;
        bool withTint = sp.evenFirst;
        for (uint8_t j = 0; j < sp.rows; ++j) {
            out = buildRunRow(pixels + t.sourceRows[j] * glyphWidth, t, offset, withTint, out);
            withTint = !withTint;
        }
        storeUsed = static_cast<uint32_t>(out - glyphStore);
    }
    storeFilling = cachedFilling;
}

uint32_t glyphStoreBytes() {
    return storePairs == 0 ? 0 : storeUsed;
}

bool scaledGlyphStored(uint8_t glyph, uint8_t offset, uint16_t depth) {
    if (!depthDrawn(depth)) {
        return false;
    }
    const StorePlace& sp = storePlaces[depthPlace(depth)];
    return storedEntry(glyph, offset, depth, sp.rows, false, false).rows != nullptr;
}

void drawScaledGlyph(uint8_t glyph, uint16_t dest, uint16_t depth) {
    drawScaled(glyph, dest, depth, colourOffset, behindMode != 0);
}

constinit const StateBlock scalerState[] = {
    STATE_BLOCK(cachedTables),  STATE_BLOCK(cachedWidth), STATE_BLOCK(cachedHeight),
    STATE_BLOCK(cachedFilling), STATE_BLOCK(spareTables), STATE_BLOCK(laneMoves),
    STATE_BLOCK(storeFilling),  STATE_BLOCK(storeUsed),   STATE_BLOCK(storePairs),
    STATE_BLOCK(placedTables),  STATE_BLOCKS_END};
