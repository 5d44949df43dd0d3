#include "scroller/painters_order.h"

#include "resources/font.h"
#include "scroller/depth_tables.h"
#include "scroller/floor_and_mode.h"
#include "scroller/font_rows.h"
#include "scroller/glyph_scaler.h"
#include "scroller/glyph_store.h"
#include "scroller/run_rows.h"
#include "shared/memory.h"
#include "shared/state_blocks.h"

namespace {
// One placed glyph, opaque, wholly above the floor row, with its tint rows
// from row first / 320 on: from the glyph store where it holds the glyph,
// else from the font.
[[gnu::noinline]] void drawOpaque(const PlacedGlyph& p, const DepthTables& t, uint16_t first,
                                  uint8_t* tint) {
    const uint16_t row = static_cast<uint16_t>((p.dest - first) / SCREEN_WIDTH);
    // The tint row of the first even row from the glyph's top.
    if (tint != nullptr) {
        tint += (row + 1) / 2 * SCREEN_WIDTH + p.dest % SCREEN_WIDTH;
    }
    const bool even = row % 2 == 0;
    const uint8_t rows = rowsAboveFloor(p.dest, t.rows);
    uint8_t* const to = virtualScreen + p.dest;
    StoredGlyph stored = {nullptr, false};
    if constexpr (!HAS_BYTE_LANES) {
        stored = storedGlyph(p.glyph, p.offset, p.depth, rows, tint != nullptr, even);
    }
    if (stored.rows != nullptr) {
        // Straight from here: the DOS program's stack is 512 bytes.
        drawRunRows(stored.rows, rows, stored.firstRowTinted, to, tint);
    } else {
        drawFontRows(stored, p.glyph, t, rows, to, p.offset, tint, even);
    }
}

// The tables of the glyphs drawPlacedGlyphs draws.
constexpr uint8_t MOST_PLACED = 32;
constinit const DepthTables* placedTables[MOST_PLACED] = {};
} // namespace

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
bool drawPlacedGlyphs(const PlacedGlyph* placed, uint8_t count, uint16_t first, uint16_t end,
                      uint8_t* tint) {
    bool opaque = !glyphPixel128 && count <= MOST_PLACED; // the offsets are 0 and 128
    for (uint8_t i = 0; i < count && opaque; ++i) {
        const PlacedGlyph& p = placed[i];
        opaque = scaledGlyphDrawable(p.glyph, p.depth) && p.dest >= first && p.dest <= FLOOR_OFFSET;
        if (opaque) {
            const DepthTables& t = tablesFor(p.depth);
            placedTables[i] = &t;
            // The large tables serve one depth at a time (a font of other
            // metrics): those glyphs go in the painter's order.
            opaque = t.cacheIndex != LARGE_TABLES &&
                     p.dest + (rowsAboveFloor(p.dest, t.rows) - 1) * SCREEN_WIDTH + t.width <= end;
        }
    }
    if (!opaque) {
        drawInPaintersOrder(placed, count);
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

constinit const StateBlock paintersOrderState[] = {STATE_BLOCK(placedTables), STATE_BLOCKS_END};
