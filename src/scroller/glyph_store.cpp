#include "scroller/glyph_store.h"

#if !INTRO_BYTE_LANES

#include "resources/font.h"
#include "scroller/floor_and_mode.h"
#include "scroller/font_rows.h"
#include "shared/memory.h"

namespace {
// glyphStore holds, after the row of runs that font_rows.cpp makes as it
// draws:
// - the index: each stored glyph's offset in glyphStore (NOT_STORED: none)
//   by its number in the store (a glyph with a colour offset) and its
//   depth's entry of the depth cache;
// - the numbers: that of glyph g with offset 0 at [g], with offset 128 at
//   [256 + g] (NOT_NUMBERED: none);
// - the stored glyphs, each the rows its depth keeps, with tint pixels in the
//   rows that are even at the top the depth projects to.
// (They are there rather than in static storage, which the DOS program keeps
// within its first 64 KB.)
constexpr uint8_t MOST_GLYPHS = 64;
constexpr uint32_t NOT_STORED = 0xFFFFFFFF;
constexpr uint32_t INDEX_AT = RUN_ROW_ROOM_BYTES;
constexpr uint32_t NUMBERS_AT = INDEX_AT + MOST_GLYPHS * DEPTH_CACHE_ENTRIES * sizeof(uint32_t);
constexpr uint32_t GLYPHS_AT = NUMBERS_AT + 2 * 256;
static_assert(GLYPHS_AT < GLYPH_STORE_BYTES, "room for the stored glyphs");
constexpr uint8_t NOT_NUMBERED = 0xFF;

// The depths kept, by their entry of the depth cache.
struct StoreDepth {
    uint16_t depth;      // 0: none
    uint8_t rows;        // rows of each glyph stored at it
    bool firstRowTinted; // its top row is even
};
constinit StoreDepth storeDepths[DEPTH_CACHE_ENTRIES] = {};
// The bytes the store takes and the glyphs numbered in it.
constinit uint32_t storeUsed = 0;
constinit uint8_t storeGlyphs = 0;

uint32_t* storeIndex() {
    return reinterpret_cast<uint32_t*>(glyphStore + INDEX_AT);
}
uint8_t& numberOf(uint8_t glyph, uint8_t offset) {
    return glyphStore[NUMBERS_AT + (offset >> 7) * 256 + glyph];
}
} // namespace

void startGlyphStore() {
    storeUsed = GLYPHS_AT;
    storeGlyphs = 0;
    fillBytes(reinterpret_cast<uint8_t*>(storeDepths), 0, sizeof storeDepths);
    fillBytes(glyphStore + INDEX_AT, 0xFF, GLYPHS_AT - INDEX_AT); // none stored, none numbered
}

void keepStoreDepth(uint16_t depth, int16_t top) {
    StoreDepth& kept = storeDepths[depthCacheIndex(depth)];
    if (storeGlyphs != 0 || kept.depth != 0) {
        return; // a depth met before, or another's entry: drawn from the font
    }
    const DepthTables& t = tablesFor(depth);
    const uint8_t rows = top >= 0 && top <= FLOOR_ROW
                             ? rowsAboveFloor(static_cast<uint16_t>(top * SCREEN_WIDTH), t.rows)
                             : uint8_t{1};
    kept = {depth, rows, top % 2 == 0};
}

void storeGlyph(uint8_t glyph, uint8_t offset) {
    if (glyph >= glyphCount || (offset != 0 && offset != 128) ||
        numberOf(glyph, offset) != NOT_NUMBERED || storeGlyphs == MOST_GLYPHS) {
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
        const DepthTables& t = tablesFor(kept.depth);
        // The most a row can take: every other pixel a run of one.
        if (t.width == 0 || storeUsed + kept.rows * (2u + 3u * t.width) > GLYPH_STORE_BYTES) {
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

StoredGlyph storedGlyph(uint8_t glyph, uint8_t offset, uint16_t depth, uint8_t rows, bool tinted,
                        bool evenTop) {
    const StoreDepth& kept = storeDepths[depthCacheIndex(depth)];
    if (kept.depth != depth || rows > kept.rows || (tinted && evenTop != kept.firstRowTinted) ||
        (offset != 0 && offset != 128)) {
        return {nullptr, false};
    }
    const uint8_t number = numberOf(glyph, offset);
    if (number == NOT_NUMBERED) {
        return {nullptr, false};
    }
    const uint32_t at = storeIndex()[number * DEPTH_CACHE_ENTRIES + depthCacheIndex(depth)];
    return {at == NOT_STORED ? nullptr : glyphStore + at, kept.firstRowTinted};
}

uint32_t glyphStoreBytes() {
    return storeGlyphs == 0 ? 0 : storeUsed;
}

bool glyphStoredWhole(uint8_t glyph, uint8_t offset, uint16_t depth) {
    const StoreDepth& kept = storeDepths[depthCacheIndex(depth)];
    return storedGlyph(glyph, offset, depth, kept.rows, false, false).rows != nullptr;
}

#endif
