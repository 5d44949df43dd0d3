// The pixel tables of a depth: the source column each pixel of a scaled row
// shows and the source row each destination row shows, by the 8.8 sums of
// the scaled drawing. They depend on the depth and the glyph metrics only, so
// the depths met are kept in a cache.
#pragma once

#include "shared/types.h"

// columns[k]: the source column pixel k of a row shows (per pixel one
// addition of the depth to an 8-bit fraction, the carries advancing the
// column). sourceRows[j]: the source row destination row j shows (the same
// stepping, from a fraction of 2 x depth: at depth 282 row 8 is the one left
// out).
struct DepthTables {
    const uint8_t* columns;
    const uint8_t* sourceRows;
    uint16_t depth;     // 0: none yet
    uint8_t width;      // pixels of a row
    uint8_t rows;       // destination rows until the source rows run out
    uint8_t cacheIndex; // its entry of depthCache, or LARGE_TABLES
};
constexpr uint8_t LARGE_TABLES = 0xFF;

// 32 entries, depth d at (d + d / 32) mod 32: the wave's 18 depths (246-327)
// each have their own, found with no division. A depth whose rows are wider
// or taller than an entry holds (with the show's font, depths below 240)
// takes the large tables, made afresh glyph by glyph: a font of other
// metrics meets them at the wave's depths.
constexpr uint8_t DEPTH_CACHE_ENTRIES = 32;
constexpr uint8_t CACHED_PIXELS = 16;
constexpr uint8_t CACHED_ROWS = 22;
struct CachedDepthTables {
    DepthTables tables; // width 0: the depth takes the large tables
    uint8_t columns[CACHED_PIXELS];
    uint8_t sourceRows[CACHED_ROWS];
};
extern CachedDepthTables depthCache[DEPTH_CACHE_ENTRIES];

inline uint8_t depthCacheIndex(uint16_t depth) {
    return static_cast<uint8_t>((depth + (depth >> 5)) % DEPTH_CACHE_ENTRIES);
}

// The tables of a depth not in the cache.
const DepthTables& makeDepthTables(uint16_t depth);

// The tables of a depth (1 or more); the look-up of a depth met before is
// inline.
inline const DepthTables& tablesFor(uint16_t depth) {
    const DepthTables& cached = depthCache[depthCacheIndex(depth)].tables;
    if (cached.depth == depth && cached.width != 0) {
        return cached;
    }
    return makeDepthTables(depth);
}

// Empties the cache: a show may bring a font of other metrics (another intro
// loaded in the same page), so each one makes its tables afresh.
void forgetDepthTables();
