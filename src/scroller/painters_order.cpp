#include "scroller/painters_order.h"

#include "resources/font.h"
#include "scroller/depth_tables.h"
#include "scroller/floor_and_mode.h"
#include "scroller/font_rows.h"
#include "scroller/glyph_scaler.h"
#include "scroller/glyph_store.h"
#include "scroller/run_rows.h"
#include "scroller/scroller.h"
#include "shared/memory.h"
#include "shared/state_blocks.h"

namespace {
constexpr uint16_t END = (CLEAR_FIRST_ROW + CLEAR_ROWS) * SCREEN_WIDTH;

// What drawPlacedGlyphs needs of the glyphs of a depth whose top row is
// `row`, worked out the first time it meets them there (the depths of the
// wave each have their own entry, as in depthCache; another depth or row in
// an entry takes it over).
struct DepthDraw {
    uint16_t depth; // 0: none
    uint8_t row;
    // The glyph's rows: every one that starts at most on the floor row (a
    // glyph at column 0 has one more, the floor row, than elsewhere), then
    // the greatest left column from 1 up that keeps the glyph inside the
    // cleared rows (-1: none, or not drawn opaque) and whether column 0 does,
    // and whether the glyph store keeps the depth's glyphs with those rows.
    uint8_t rows[2]; // [0]: at column 0
    bool stored[2];
    bool atColumn0;
    int16_t lastLeft;
    uint16_t tintAt; // the tint's offset of the first even row from the top row
    bool even;       // the top row is even
    bool storedEven; // the stored glyphs' first row has tint pixels
};
constinit DepthDraw depthDraws[DEPTH_CACHE_ENTRIES] = {};

[[gnu::noinline]] void makeDepthDraw(DepthDraw& d, uint16_t depth, uint8_t row) {
    const DepthTables& t = tablesFor(depth);
    const uint16_t at = static_cast<uint16_t>(row * SCREEN_WIDTH);
    d = {};
    d.depth = depth;
    d.row = row;
    d.lastLeft = -1;
    d.tintAt = static_cast<uint16_t>((row - CLEAR_FIRST_ROW + 1) / 2 * SCREEN_WIDTH);
    d.even = row % 2 == 0;
    // Inside the cleared rows, from at most the floor row; the large tables
    // serve one depth at a time (a font of other metrics): those glyphs go in
    // the painter's order.
    if (!scaledGlyphDrawable(0, depth) || row < CLEAR_FIRST_ROW || row > FLOOR_ROW ||
        t.cacheIndex == LARGE_TABLES) {
        return;
    }
    d.rows[0] = rowsAboveFloor(at, t.rows);
    d.atColumn0 = at + (d.rows[0] - 1) * SCREEN_WIDTH + t.width <= END;
    if (row < FLOOR_ROW) {
        d.rows[1] = rowsAboveFloor(static_cast<uint16_t>(at + 1), t.rows);
        d.lastLeft = static_cast<int16_t>(END - at - (d.rows[1] - 1) * SCREEN_WIDTH - t.width);
    }
    if constexpr (!HAS_BYTE_LANES) {
        const StoreDepth& kept = storeDepths[depthCacheIndex(depth)];
        d.stored[0] = kept.depth == depth && d.rows[0] <= kept.rows;
        d.stored[1] = kept.depth == depth && d.rows[1] <= kept.rows;
        d.storedEven = kept.firstRowTinted;
    }
}

// How drawPlacedGlyphs draws each glyph, worked out while it checks them:
// its first byte in virtualScreen and in the tint (nullptr: none), its rows,
// whether its top row is even, and where the glyph store holds it so, its
// rows of runs (else nullptr: drawn from the font).
struct OpaqueGlyph {
    const uint8_t* runs;
    uint8_t* to;
    uint8_t* tint;
    uint8_t rows;
    bool even;
    bool runsTinted; // the first row of runs has tint pixels
};
constexpr uint8_t MOST_PLACED = 32;
constinit OpaqueGlyph opaqueGlyphs[MOST_PLACED] = {};

// One placed glyph, opaque, wholly above the floor row, with its tint rows.
void drawOpaque(const PlacedGlyph& p, const OpaqueGlyph& g) {
    if (g.runs != nullptr) {
        // Straight from here: the DOS program's stack is 512 bytes.
        drawRunRows(g.runs, g.rows, g.runsTinted, g.to, g.tint);
    } else {
        drawFontRows({nullptr, false}, p.glyph, tablesFor(p.depth), g.rows, g.to, p.offset, g.tint,
                     g.even);
    }
}
} // namespace

void forgetDepthDraws() {
    fillBytes(reinterpret_cast<uint8_t*>(depthDraws), 0, sizeof depthDraws);
}

void drawInPaintersOrder(const PlacedGlyph* placed, uint8_t count) {
    for (uint8_t i = 0; i < count; ++i) {
        const PlacedGlyph& p = placed[i];
        drawScaled(p.glyph, p.dest, p.depth, p.offset, p.behind);
    }
}

// The painter's order (left to right, a behind-mode glyph writing only bytes
// that are 0) leaves on each byte the ink of the last opaque glyph there, or
// else of the first behind-mode one. When every byte the glyphs can write is 0
// before and no ink is drawn as 0, drawing every glyph opaque gives the same
// bytes: first the behind-mode ones from right to left, then the opaque ones
// from left to right. That needs no test of the buffer per pixel.
bool drawPlacedGlyphs(const PlacedGlyph* placed, uint8_t count, uint8_t* tint) {
    // The offsets are 0 and 128; every glyph of the font has its rows of ink.
    bool opaque =
        !glyphPixel128 && count <= MOST_PLACED && scaledGlyphDrawable(0, SCALED_DEPTH_LOWEST);
    for (uint8_t i = 0; i < count && opaque; ++i) {
        const PlacedGlyph& p = placed[i];
        const uint8_t row = static_cast<uint8_t>(p.dest / SCREEN_WIDTH);
        const int16_t left = static_cast<int16_t>(p.dest - row * SCREEN_WIDTH);
        const uint8_t entry = depthCacheIndex(p.depth);
        DepthDraw& d = depthDraws[entry];
        if (d.depth != p.depth || d.row != row) {
            makeDepthDraw(d, p.depth, row);
        }
        const uint8_t other = left == 0 ? 0 : 1;
        opaque = p.glyph < glyphCount && (left == 0 ? d.atColumn0 : left <= d.lastLeft);
        OpaqueGlyph& g = opaqueGlyphs[i];
        g.to = virtualScreen + p.dest;
        g.tint = tint == nullptr ? nullptr : tint + d.tintAt + left;
        g.rows = d.rows[other];
        g.even = d.even;
        g.runs = nullptr;
        if constexpr (!HAS_BYTE_LANES) {
            if (d.stored[other] && (tint == nullptr || d.even == d.storedEven)) {
                g.runs = storedRuns(p.glyph, p.offset, entry);
                g.runsTinted = d.storedEven;
            }
        }
    }
    if (!opaque) {
        drawInPaintersOrder(placed, count);
        return false;
    }
    // The behind-mode glyphs first, from the right, then the others.
    for (uint8_t n = count; n-- > 0;) {
        if (placed[n].behind) {
            drawOpaque(placed[n], opaqueGlyphs[n]);
        }
    }
    for (uint8_t n = 0; n < count; ++n) {
        if (!placed[n].behind) {
            drawOpaque(placed[n], opaqueGlyphs[n]);
        }
    }
    return tint != nullptr;
}

constinit const StateBlock paintersOrderState[] = {STATE_BLOCK(depthDraws),
                                                   STATE_BLOCK(opaqueGlyphs), STATE_BLOCKS_END};
