/*
 * Measures how an intro uses the scroller by running the scroller's own depth tables and glyph
 * store. Both functions put the view in force with a font buffer, reset the VGA machine, load the
 * font metrics and fill the wave, in that order, before they walk depthRing. Each call leaves this
 * shared engine state set to the intro it measured.
 */
#include "tools/make/store_budget.h"

#include <vector>

#include "platform/vga/machine.h"
#include "resources/font.h"
#include "resources/scroll_text.h"
#include "scroller/depth_tables.h"
#include "scroller/floor_and_mode.h"
#include "scroller/glyph_store.h"
#include "scroller/scroller.h"
#include "scroller/wave.h"
#include "shared/memory.h"

static_assert(!HAS_BYTE_LANES, "built with INTRO_NO_BYTE_LANES, as the DOS program draws");

namespace intro_make {

uint32_t scrollerGlyphRows(const IntroView& view) {
    static std::vector<uint8_t> font(FONT_RESOURCE_BYTES);
    useIntro(view, font.data());
    vga::reset();
    loadFontMetrics();
    fillWave();
    uint32_t drawn = 0;
    for (const uint16_t depth : depthRing) {
        const DepthTables& t = makeDepthTables(depth);
        const int16_t top = glyphTopRow(depth);
        if (top < 0 || top > static_cast<int16_t>(FLOOR_ROW)) {
            continue;
        }
        const uint8_t rows = rowsAboveFloor(static_cast<uint16_t>(top * SCREEN_WIDTH), t.rows);
        for (uint8_t j = 0; j < rows; ++j) {
            drawn |= 1u << t.sourceRows[j];
        }
    }
    return drawn;
}

StoreBudget glyphStoreBudget(const IntroView& view) {
    static std::vector<uint8_t> font(FONT_RESOURCE_BYTES);
    useIntro(view, font.data());
    vga::reset();
    loadFontMetrics();
    fillWave();
    prepareScroller();
    StoreBudget budget;
    budget.bytes = glyphStoreBytes();
    budget.capacity = GLYPH_STORE_BYTES;
    for (uint16_t i = 0; scrollText[i] != 0; ++i) {
        const uint8_t c = scrollText[i];
        // Upper and lower case share glyph numbers and the offset tells them apart: 'A' (65) and
        // 'a' (97) both give glyph 33, with offsets 0 and 128.
        const uint8_t glyph = static_cast<uint8_t>(c >= 'a' ? c - 64 : c - 32);
        const uint8_t offset = c >= 'a' ? 128 : 0;
        for (const uint16_t depth : depthRing) {
            if (!glyphStoredWhole(glyph, offset, depth)) {
                ++budget.notStored;
                // One depth that misses is enough, so a character counts once here, but again at
                // each place it recurs in the text.
                break;
            }
        }
    }
    return budget;
}

} // namespace intro_make
