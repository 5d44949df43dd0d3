// drawPlacedGlyphs, the way a machine without byte lanes draws a scroller
// frame (every glyph opaque, behind-mode ones from the right first, the
// reflection's tint beside them), against the painter's order of drawScaled
// and the tint rule, on frames of the show and on crowded random ones.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "resources/font.h"
#include "scroller/glyph_scaler.h"
#include "scroller/painters_order.h"
#include "scroller/scroller.h"
#include "shared/memory.h"
#include "shell/show.h"

namespace {

constexpr int ROW = 320;
constexpr int TINT_BYTES = 12 * ROW + 16;

struct Case {
    std::vector<PlacedGlyph> glyphs;
};

// xorshift32
uint32_t next(uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// Glyphs left to right over the band, overlapping their neighbours, the left
// ones opaque and the right ones in behind mode, as the slot loop places them.
Case randomCase(uint32_t seed) {
    static const uint16_t depths[] = {246, 247, 249, 252, 256, 261, 267, 274, 282,
                                      291, 299, 306, 312, 317, 321, 324, 326, 327};
    Case c;
    uint32_t x = seed;
    int left = static_cast<int>(next(x) % 8);
    const int count = 10 + static_cast<int>(next(x) % 15);
    const int opaqueCount = static_cast<int>(next(x) % (count + 1));
    for (int i = 0; i < count && left < 310; ++i) {
        const uint16_t depth = depths[next(x) % 18];
        const int top = 49 + static_cast<int>(next(x) % 13);
        PlacedGlyph g{};
        g.dest = static_cast<uint16_t>(top * ROW + left);
        g.depth = depth;
        g.glyph = static_cast<uint8_t>(next(x) % glyphCount);
        g.offset = next(x) % 4 == 0 ? 128 : 0;
        g.behind = i >= opaqueCount;
        c.glyphs.push_back(g);
        left += 6 + static_cast<int>(next(x) % 12);
    }
    return c;
}

class PlacedGlyphs : public ::testing::Test {
  protected:
    void SetUp() override {
        resetShow();
        loadFontMetrics();
    }

    // The painter's order and the tint rule, then drawPlacedGlyphs: the same
    // virtualScreen, and the tint of every even row 46-68, columns 0-319.
    void expectSame(const Case& c, const char* what) {
        std::memset(virtualScreen, 0, 64000);
        for (const PlacedGlyph& g : c.glyphs) {
            drawScaled(g.glyph, g.dest, g.depth, g.offset, g.behind);
        }
        const std::vector<uint8_t> want(virtualScreen, virtualScreen + 64000);

        std::memset(virtualScreen, 0, 64000);
        std::vector<uint8_t> tint(TINT_BYTES, 0);
        ASSERT_TRUE(
            drawPlacedGlyphs(c.glyphs.data(), static_cast<uint8_t>(c.glyphs.size()), tint.data()))
            << what;
        ASSERT_EQ(std::memcmp(virtualScreen, want.data(), 64000), 0) << what;
        for (int k = 0; k < 12; ++k) {
            for (int col = 0; col < ROW; ++col) {
                const uint8_t b = want[(46 + 2 * k) * ROW + col];
                ASSERT_EQ(tint[k * ROW + col], b == 0 ? 0 : static_cast<uint8_t>(b + 1))
                    << what << ", tint row " << k << ", column " << col;
            }
        }
        // Without a tint: the same glyphs, and false.
        std::memset(virtualScreen, 0, 64000);
        EXPECT_FALSE(
            drawPlacedGlyphs(c.glyphs.data(), static_cast<uint8_t>(c.glyphs.size()), nullptr));
        EXPECT_EQ(std::memcmp(virtualScreen, want.data(), 64000), 0) << what;
    }
};

TEST_F(PlacedGlyphs, CrowdedRandomFramesGiveThePaintersBytesAndTheTint) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        expectSame(randomCase(seed * 2654435761u), ("seed " + std::to_string(seed)).c_str());
    }
}

TEST_F(PlacedGlyphs, AGlyphOutsideTheClearedRowsFallsBackToThePaintersOrder) {
    // A glyph whose rows start above row 46 could meet bytes no frame
    // clears: the glyphs are then drawn one after the other, in their modes.
    Case c = randomCase(7);
    c.glyphs[0].dest = static_cast<uint16_t>(30 * ROW + 10);
    std::memset(virtualScreen, 0, 64000);
    virtualScreen[35 * ROW + 12] = 9; // a byte in behind mode's way
    for (const PlacedGlyph& g : c.glyphs) {
        drawScaled(g.glyph, g.dest, g.depth, g.offset, g.behind);
    }
    const std::vector<uint8_t> want(virtualScreen, virtualScreen + 64000);
    std::memset(virtualScreen, 0, 64000);
    virtualScreen[35 * ROW + 12] = 9;
    std::vector<uint8_t> tint(TINT_BYTES, 0x55);
    EXPECT_FALSE(
        drawPlacedGlyphs(c.glyphs.data(), static_cast<uint8_t>(c.glyphs.size()), tint.data()));
    EXPECT_EQ(std::memcmp(virtualScreen, want.data(), 64000), 0);
    EXPECT_EQ(tint, std::vector<uint8_t>(TINT_BYTES, 0x55)); // left alone
}

} // namespace
