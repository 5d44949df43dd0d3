// Where the machine has no byte lanes (the DOS program, the page), the
// scroller's glyphs are copied from a store made before the show. Every glyph
// and colour the scroll text shows must be in it at every depth of the wave,
// or those frames draw from the font row by row and the DOS program loses its
// speed, with the same pixels: only this test sees it. It prints the bytes the
// store takes.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/vga/machine.h"
#include "resources/font.h"
#include "scroller/glyph_store.h"
#include "scroller/scroller.h"
#include "scroller/wave.h"
#include "shared/memory.h"

static_assert(!HAS_BYTE_LANES, "built with INTRO_NO_BYTE_LANES, as the engine it tests");

namespace {

TEST(GlyphStore, HoldsEveryGlyphOfTheTextAtEveryDepthOfTheWave) {
    vga::reset(); // the machine at power-on, with the show's state at its start values
    loadFontMetrics();
    fillWave();
    prepareScroller();
    std::printf("glyph store: %u of %u bytes\n", static_cast<unsigned>(glyphStoreBytes()),
                static_cast<unsigned>(GLYPH_STORE_BYTES));
    ASSERT_GT(glyphStoreBytes(), 0u);
    for (uint16_t i = 0; scrollText[i] != 0; ++i) {
        // Lower case shows as the capital in the highlight colours.
        const uint8_t c = scrollText[i];
        const uint8_t glyph = static_cast<uint8_t>(c >= 'a' ? c - 64 : c - 32);
        const uint8_t offset = c >= 'a' ? 128 : 0;
        for (const uint16_t depth : depthRing) {
            ASSERT_TRUE(glyphStoredWhole(glyph, offset, depth))
                << "'" << c << "' at depth " << depth;
        }
    }
}

} // namespace
