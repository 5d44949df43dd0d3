#include "scroller/depth_tables.h"

#include "resources/font.h"
#include "shared/state_blocks.h"

constinit CachedDepthTables depthCache[DEPTH_CACHE_ENTRIES] = {};

namespace {
// The large tables: a row of up to 255 pixels, and the 69 rows a glyph can
// draw at the most (rows 0-68).
constexpr uint8_t LARGE_PIXELS = 255;
constexpr uint8_t LARGE_ROWS = 69;
struct LargeDepthTables {
    DepthTables tables;
    uint8_t columns[LARGE_PIXELS];
    uint8_t sourceRows[LARGE_ROWS];
};
constinit LargeDepthTables largeTables = {};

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
// than `capacity`, `capacity` if `cutAtCapacity`, else 0.
[[gnu::noinline]] uint8_t fillRows(uint16_t depth, uint8_t* sourceRows, uint8_t capacity,
                                   bool cutAtCapacity) {
    uint8_t r = 0;
    uint8_t fv = static_cast<uint8_t>(2 * depth);
    uint8_t rows = 0;
    for (;;) {
        if (rows == capacity) {
            return cutAtCapacity ? rows : 0;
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
} // namespace

[[gnu::noinline]] const DepthTables& makeDepthTables(uint16_t depth) {
    const uint8_t index = depthCacheIndex(depth);
    CachedDepthTables& cached = depthCache[index];
    if (cached.tables.depth != depth) {
        DepthTables& t = cached.tables;
        t = {cached.columns, cached.sourceRows, depth, 0, 0, index};
        t.rows = fillRows(depth, cached.sourceRows, CACHED_ROWS, false);
        if (t.rows != 0) {
            t.width = fillColumns(depth, cached.columns, CACHED_PIXELS);
        }
    }
    if (cached.tables.width != 0) {
        return cached.tables;
    }
    LargeDepthTables& large = largeTables;
    DepthTables& t = large.tables;
    t = {large.columns, large.sourceRows, depth, 0, 0, LARGE_TABLES};
    t.width = fillColumns(depth, large.columns, LARGE_PIXELS);
    t.rows = fillRows(depth, large.sourceRows, LARGE_ROWS, true);
    return t;
}

void forgetDepthTables() {
    fillBytes(reinterpret_cast<uint8_t*>(depthCache), 0, sizeof depthCache); // depth 0: none
}

constinit const StateBlock depthTablesState[] = {STATE_BLOCK(depthCache), STATE_BLOCK(largeTables),
                                                 STATE_BLOCKS_END};
