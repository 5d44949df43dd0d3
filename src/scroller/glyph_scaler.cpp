/*
 * Draws one glyph at a depth by the first route that accepts it, and readies the state those
 * routes use. drawScaled tries the byte lanes first; a refusal falls through to runs, stored or
 * made from the font. Before a show, startScaledGlyphs comes first, then the depths, then the
 * glyphs, since storing a glyph covers only depths already named.
 */
#include "scroller/glyph_scaler.h"

#include "resources/font.h"
#include "scroller/depth_tables.h"
#include "scroller/floor_and_mode.h"
#include "scroller/font_rows.h"
#include "scroller/glyph_store.h"
#include "scroller/lane_glyphs.h"
#include "scroller/painters_order.h"
#include "shared/memory.h"

namespace {
// Rows 0 to rows - 1 from offset s down, in either mode, from the glyph
// store or the font.
[[gnu::noinline]] void drawFromRuns(bool behind, uint8_t glyph, const DepthTables& t,
                                    uint16_t depth, uint8_t rows, uint16_t s, uint8_t offset) {
    uint8_t* const to = virtualScreen + s;
    StoredGlyph stored = {nullptr, false};
    if constexpr (!HAS_BYTE_LANES) {
        // No tint is asked for, so a glyph stored with either parity of tint rows is accepted.
        stored = storedGlyph(glyph, offset, depth, rows, false, false);
    }
    if (behind) {
        drawFontRowsBehind(stored, glyph, t, rows, to, offset);
    } else {
        drawFontRows(stored, glyph, t, rows, to, offset, nullptr, false);
    }
}
} // namespace

void drawScaled(uint8_t glyph, uint16_t dest, uint16_t depth, uint8_t offset, bool behind) {
    if (!scaledGlyphDrawable(glyph, depth)) {
        return;
    }
    const DepthTables& t = tablesFor(depth);
    if constexpr (HAS_BYTE_LANES) {
        if (drawLaneGlyph(glyph, t, dest, offset, behind)) {
            return;
        }
    }
    // Each row that starts at most on the floor row, and the first one
    // always, unless it would run past the end of virtualScreen.
    if (dest <= FLOOR_OFFSET) {
        // From dest 19,220 (row 60, column 20) the floor allows 2,540 / 320 + 1 = 8 rows, 60 to
        // 67: the next would start past column 0 of row 68.
        drawFromRuns(behind, glyph, t, depth, rowsAboveFloor(dest, t.rows), dest, offset);
    } else if (dest <= VIRTUAL_SCREEN_BYTES - t.width) {
        drawFromRuns(behind, glyph, t, depth, 1, dest, offset);
    }
}

void drawScaledGlyph(uint8_t glyph, uint16_t dest, uint16_t depth) {
    drawScaled(glyph, dest, depth, colourOffset, behindMode != 0);
}

void startScaledGlyphs() {
    forgetDepthTables();
    forgetDepthDraws();
    if constexpr (HAS_BYTE_LANES) {
        forgetLaneMoves();
    } else {
        startGlyphStore();
    }
}

void keepScaledDepth(uint16_t depth, int16_t top) {
    if constexpr (!HAS_BYTE_LANES) {
        // drawScaled refuses depths outside this range, so keeping them would only take up
        // entries.
        if (depth >= SCALED_DEPTH_LOWEST && depth <= SCALED_DEPTH_HIGHEST) {
            keepStoreDepth(depth, top);
        }
    }
}

void storeScaledGlyph(uint8_t glyph, uint8_t offset) {
    if constexpr (!HAS_BYTE_LANES) {
        storeGlyph(glyph, offset);
    }
}
