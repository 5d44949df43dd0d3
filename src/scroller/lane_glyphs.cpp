#include "scroller/lane_glyphs.h"

#include "shared/state_blocks.h"

#if INTRO_BYTE_LANES

#include "resources/font.h"
#include "scroller/floor_and_mode.h"
#include "shared/memory.h"

namespace {
constexpr uint8_t LANES = sizeof(ByteLanes);

// The moves that turn a source row into a row of pixels, made with the
// tables of each entry of the depth cache: at pixel k (at[m]) the lanes from
// k on take the lane above them (skips[m]: the column after the one before
// is left out) or the one below (it repeats).
struct LaneMoves {
    ByteLanes from[LANES]; // the lanes below at[m]
    bool skips[LANES];
    uint16_t depth; // of the tables they were made with; 0: none
    uint8_t count;
    bool usable; // every column steps by 1 or 2 from the one before
};
constinit LaneMoves laneMoves[DEPTH_CACHE_ENTRIES] = {};
constexpr ByteLanes LANE_INDEX = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

inline ByteLanes lanesBelow(uint8_t k) {
    return reinterpret_cast<ByteLanes>(LANE_INDEX < k);
}

const LaneMoves& movesFor(const DepthTables& t) {
    LaneMoves& m = laneMoves[t.cacheIndex];
    if (m.depth == t.depth) {
        return m;
    }
    m.depth = t.depth;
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
    return m;
}

// The source row (the lanes from the glyph width on cleared) is turned into
// the row of pixels by one move per pixel k whose column does not follow the
// one before by one: where columns[k] = columns[k - 1] + 2 the lanes from k
// on take the lane above them, where it repeats it they take the lane below.
// Applied from the lowest k up, pixel k ends up holding source column
// columns[k]. Then the ink lanes go over the row (in behind mode only where
// the row holds 0), the others keep their bytes; a source row without ink
// (glyphInk) is passed over.
template <bool BEHIND>
bool drawRows(uint8_t glyph, const DepthTables& t, uint16_t dest, uint8_t offset) {
    const uint8_t sourceWidth = glyphWidth;
    const uint8_t width = t.width;
    if (dest > FLOOR_OFFSET || width > LANES || sourceWidth > LANES ||
        t.cacheIndex == LARGE_TABLES) {
        return false;
    }
    const uint8_t* const pixels = glyphPixels(glyph);
    const uint8_t rows = rowsAboveFloor(dest, t.rows);
    if (pixels + (glyphHeight - 1) * sourceWidth + LANES > FontResource + FONT_RESOURCE_BYTES ||
        dest + (rows - 1) * SCREEN_WIDTH + LANES > VIRTUAL_SCREEN_BYTES) {
        return false;
    }
    const LaneMoves& lm = movesFor(t);
    if (!lm.usable) {
        return false;
    }
    const uint16_t* const ink = glyphInk + glyph * glyphHeight;
    const ByteLanes* const from = lm.from;
    const bool* const skips = lm.skips;
    const uint8_t moves = lm.count;
    const ByteLanes sourceLanes = lanesBelow(sourceWidth);
    const ByteLanes pixelLanes = lanesBelow(width);
    const ByteLanes zero = {};
    uint8_t* to = virtualScreen + dest;
    for (uint8_t j = 0; j < rows; ++j, to += SCREEN_WIDTH) {
        const uint8_t r = t.sourceRows[j];
        if (ink[r] == 0) {
            continue;
        }
        ByteLanes v = loadLanes(pixels + r * sourceWidth) & sourceLanes;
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

bool drawLaneGlyph(uint8_t glyph, const DepthTables& t, uint16_t dest, uint8_t offset,
                   bool behind) {
    return behind ? drawRows<true>(glyph, t, dest, offset)
                  : drawRows<false>(glyph, t, dest, offset);
}

void forgetLaneMoves() {
    fillBytes(reinterpret_cast<uint8_t*>(laneMoves), 0, sizeof laneMoves); // depth 0: none
}

constinit const StateBlock laneGlyphsState[] = {STATE_BLOCK(laneMoves), STATE_BLOCKS_END};

#else

constinit const StateBlock laneGlyphsState[] = {STATE_BLOCKS_END};

#endif
