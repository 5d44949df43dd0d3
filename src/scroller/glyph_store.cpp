/*
 * Fills glyphStore with glyphs encoded ahead of drawing, one block per glyph, colour offset and
 * depth. Depths are named first, which fixes how many rows a block holds and which of them carry
 * tint; storeGlyph then appends blocks at storeUsed and enters their offsets in the index. A block
 * that finds no room keeps its NOT_STORED mark, so its look-up returns no rows.
 */
#include "scroller/glyph_store.h"

#if !INTRO_BYTE_LANES

#include "resources/font.h"
#include "scroller/floor_and_mode.h"
#include "scroller/font_rows.h"
#include "shared/memory.h"

constinit StoreDepth storeDepths[DEPTH_CACHE_ENTRIES] = {};

namespace {
// The bytes the store takes and the glyphs numbered in it.
constinit uint32_t storeUsed = 0;
constinit uint8_t storeGlyphs = 0;

uint8_t& numberOf(uint8_t glyph, uint8_t offset) {
    return glyphStore[STORE_NUMBERS_AT + (offset >> 7) * 256 + glyph];
}
} // namespace

void startGlyphStore() {
    storeUsed = STORE_GLYPHS_AT;
    storeGlyphs = 0;
    fillBytes(reinterpret_cast<uint8_t*>(storeDepths), 0, sizeof storeDepths);
    // None stored, none numbered.
    fillBytes(glyphStore + STORE_INDEX_AT, 0xFF, STORE_GLYPHS_AT - STORE_INDEX_AT);
}

void keepStoreDepth(uint16_t depth, int16_t top) {
    StoreDepth& kept = storeDepths[depthCacheIndex(depth)];
    if (storeGlyphs != 0 || kept.depth != 0) {
        return; // a depth met before, or another's entry: drawn from the font
    }
    // A top of 60 keeps rows 60 to 68, nine at most; a negative top or one below the floor keeps a
    // single row, so a look-up for more rows misses.
    const DepthTables& t = tablesFor(depth);
    const uint8_t rows = top >= 0 && top <= FLOOR_ROW
                             ? rowsAboveFloor(static_cast<uint16_t>(top * SCREEN_WIDTH), t.rows)
                             : uint8_t{1};
    kept = {depth, rows, top % 2 == 0};
}

void storeGlyph(uint8_t glyph, uint8_t offset) {
    if (glyph >= glyphCount || (offset != 0 && offset != 128) ||
        numberOf(glyph, offset) != NOT_NUMBERED || storeGlyphs == MOST_STORED_GLYPHS) {
        return;
    }
    const uint8_t number = storeGlyphs++;
    numberOf(glyph, offset) = number;
    const uint8_t* const pixels = glyphPixels(glyph);
    for (uint8_t entry = 0; entry < DEPTH_CACHE_ENTRIES; ++entry) {
        const StoreDepth& kept = storeDepths[entry];
        if (kept.depth == 0) {
            continue;
        }
        // These may be the shared large tables, which the next such depth overwrites, so they are
        // used up within this pass.
        const DepthTables& t = tablesFor(kept.depth);
        // The most a row can take: every other pixel a run of one.
        if (t.width == 0 || storeUsed + kept.rows * (2u + 3u * t.width) > GLYPH_STORE_BYTES) {
            // A later depth with fewer or narrower rows may still fit, so the loop goes on. At
            // width 16 the test allows 50 bytes a row; storeUsed then grows only by the bytes
            // written.
            continue; // no room: drawn from the font, row by row
        }
        storeIndex()[number * DEPTH_CACHE_ENTRIES + entry] = storeUsed;
        uint8_t* out = glyphStore + storeUsed;
        bool withTint = kept.firstRowTinted;
        for (uint8_t j = 0; j < kept.rows; ++j) {
            out = makeRunRow(pixels + t.sourceRows[j] * glyphWidth, t, offset, withTint, out);
            withTint = !withTint;
        }
        storeUsed = static_cast<uint32_t>(out - glyphStore);
    }
}

uint32_t glyphStoreBytes() {
    return storeGlyphs == 0 ? 0 : storeUsed;
}

bool glyphStoredWhole(uint8_t glyph, uint8_t offset, uint16_t depth) {
    const StoreDepth& kept = storeDepths[depthCacheIndex(depth)];
    return storedGlyph(glyph, offset, depth, kept.rows, false, false).rows != nullptr;
}

#endif
