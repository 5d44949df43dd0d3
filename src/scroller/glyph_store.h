// Where the machine has no byte lanes: the glyphs of the scroll text at the
// depths of the wave as rows of runs of ink (run_rows.h), made once before
// the show into glyphStore (shared/memory.h), so that a frame copies runs of
// ink. startGlyphStore empties it, keepStoreDepth names each depth (with the
// top row it projects to) and storeGlyph then makes a glyph with a colour
// offset (0 or 128) at every depth named. Whatever is not stored (no room,
// another depth in its entry of the depth cache, more rows than the top
// leaves above the floor) is drawn from the font row by row (font_rows.h).
// The file is built empty where the machine has byte lanes, which draw
// straight from the font.
#pragma once

#include "scroller/depth_tables.h"
#include "shared/memory.h"
#include "shared/types.h"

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
constexpr uint8_t MOST_STORED_GLYPHS = 64;
constexpr uint32_t NOT_STORED = 0xFFFFFFFF;
constexpr uint8_t NOT_NUMBERED = 0xFF;
constexpr uint32_t STORE_INDEX_AT = RUN_ROW_ROOM_BYTES;
constexpr uint32_t STORE_NUMBERS_AT =
    STORE_INDEX_AT + MOST_STORED_GLYPHS * DEPTH_CACHE_ENTRIES * sizeof(uint32_t);
constexpr uint32_t STORE_GLYPHS_AT = STORE_NUMBERS_AT + 2 * 256;
static_assert(HAS_BYTE_LANES || STORE_GLYPHS_AT < GLYPH_STORE_BYTES, "room for the glyphs");

inline uint32_t* storeIndex() {
    return reinterpret_cast<uint32_t*>(glyphStore + STORE_INDEX_AT);
}

// The depths kept, by their entry of the depth cache.
struct StoreDepth {
    uint16_t depth;      // 0: none
    uint8_t rows;        // rows of each glyph stored at it
    bool firstRowTinted; // its top row is even
};
extern StoreDepth storeDepths[DEPTH_CACHE_ENTRIES];

void startGlyphStore();
void keepStoreDepth(uint16_t depth, int16_t top);
void storeGlyph(uint8_t glyph, uint8_t offset);

// A stored glyph: its rows of runs (nullptr: not stored) and whether the
// first has tint pixels (the reflection's, one shade on), from where every
// other row has them.
struct StoredGlyph {
    const uint8_t* rows;
    bool firstRowTinted;
};
// The rows of runs of glyph `glyph` with `offset` at the depth kept in entry
// `entry` of storeDepths (nullptr: not stored).
inline const uint8_t* storedRuns(uint8_t glyph, uint8_t offset, uint8_t entry) {
    if (offset != 0 && offset != 128) {
        return nullptr;
    }
    const uint8_t number = glyphStore[STORE_NUMBERS_AT + (offset >> 7) * 256 + glyph];
    if (number == NOT_NUMBERED) {
        return nullptr;
    }
    const uint32_t at = storeIndex()[number * DEPTH_CACHE_ENTRIES + entry];
    return at == NOT_STORED ? nullptr : glyphStore + at;
}

// Glyph `glyph` with `offset` at `depth` when it is stored with at least
// `rows` rows and, if `tinted`, with tint pixels from the first row if
// `evenTop`, else from the second.
// The look-up is inline: a frame makes one for each glyph.
inline StoredGlyph storedGlyph(uint8_t glyph, uint8_t offset, uint16_t depth, uint8_t rows,
                               bool tinted, bool evenTop) {
    const uint8_t entry = depthCacheIndex(depth);
    const StoreDepth& kept = storeDepths[entry];
    if (kept.depth != depth || rows > kept.rows || (tinted && evenTop != kept.firstRowTinted)) {
        return {nullptr, false};
    }
    return {storedRuns(glyph, offset, entry), kept.firstRowTinted};
}
// For the glyph store's test: the bytes the stored glyphs take (0: none), and
// whether a glyph with a colour offset is stored at a depth with every row its
// top leaves above the floor.
uint32_t glyphStoreBytes();
bool glyphStoredWhole(uint8_t glyph, uint8_t offset, uint16_t depth);
