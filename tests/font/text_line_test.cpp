// Unscaled glyph and text drawing.
#include <gtest/gtest.h>

#include <vector>

#include "resources/font.h"

namespace {

// Draws glyphs and lines of text into a small buffer and compares the bytes with a result worked
// out in the test itself. The fixture fills the buffer with a pattern and keeps a copy in ground;
// expectGlyphs paints the same glyphs over that copy, pixel by pixel. colourOffset is global and
// outlives a call, so several tests read it back, and loops call SetUp again before each case.
constexpr int ROW = 320;
const uint8_t* glyph(char code) {
    return glyphPixels(static_cast<uint8_t>(code - 32));
}

class TextLine : public ::testing::Test {
  protected:
    // A 320 x 20 buffer, like pageBuffer, with a pattern where nothing is drawn.
    std::vector<uint8_t> buffer = std::vector<uint8_t>(ROW * 20);
    std::vector<uint8_t> ground;

    // The pattern takes the values 200 to 212, which no shade 1-7 equals at offset 0, so each ink
    // pixel shows as a change. Tests that set no colour count on offset 0 after this.
    void SetUp() override {
        resetFont();
        loadFontMetrics();
        for (size_t i = 0; i < buffer.size(); ++i) {
            buffer[i] = static_cast<uint8_t>(200 + i % 13);
        }
        ground = buffer;
    }
    // Adds the closing 0 itself, so callers pass only the codes before it.
    void draw(std::vector<uint8_t> text, uint16_t position = 2) {
        text.push_back(0);
        drawTextLine(text.data(), buffer.data(), position);
    }
    // Glyph `code` drawn over `ground` at position with offset.
    std::vector<uint8_t> expectGlyphs(std::vector<std::pair<char, uint16_t>> glyphs,
                                      uint8_t offset) const {
        auto e = ground;
        for (auto [code, position] : glyphs) {
            for (int r = 0; r < 19; ++r) {
                for (int c = 0; c < 15; ++c) {
                    const uint8_t p = glyph(code)[r * 15 + c];
                    if (p != 0) {
                        // Ink wraps at 256, as 252 + 7 gives 3; shade 0 leaves what was there.
                        e[position + r * ROW + c] = static_cast<uint8_t>(p + offset);
                    }
                }
            }
        }
        return e;
    }
};

TEST_F(TextLine, AnEmptyLineDrawsNothingAndKeepsTheColourOffset) {
    colourOffset = 77;
    draw({});
    EXPECT_EQ(buffer, ground);
    EXPECT_EQ(colourOffset, 77);
}

TEST_F(TextLine, ColourCodeTakesTheNextByteAsItsValue) {
    // 1 0 0: offset 0, then the end; the 'A' after it is never read.
    colourOffset = 40;
    draw({1, 0, 0, 'A'});
    EXPECT_EQ(buffer, ground);
    EXPECT_EQ(colourOffset, 0);
    // 1 1: the value 1 is a value, not a second colour code.
    draw({1, 1, 'A'});
    EXPECT_EQ(buffer, expectGlyphs({{'A', 2}}, 1));
    EXPECT_EQ(colourOffset, 1);
}

TEST_F(TextLine, TheLastColourCodeStaysInForce) {
    draw({1, 8, 'A', 1, 40, 'B'});
    auto e = expectGlyphs({{'A', 2}}, 8);
    // expectGlyphs takes one offset per call, so the finished A becomes the ground on which the B,
    // 15 pixels further on at 17, is painted.
    ground = e;
    e = expectGlyphs({{'B', 17}}, 40);
    EXPECT_EQ(buffer, e);
    EXPECT_EQ(colourOffset, 40);
    // A line without a colour code of its own draws with what was left.
    ground = buffer;
    draw({'C'}, 40);
    EXPECT_EQ(buffer, expectGlyphs({{'C', 40}}, 40));
}

TEST_F(TextLine, CodesWithoutAGlyphAreSkippedWithoutAdvancing) {
    // Glyphs cover codes 32 to 93, so 31 and 94 lie just outside on either side.
    for (uint8_t skipped : {2, 31, 94, 96, 97, 122, 127, 200, 255}) {
        SCOPED_TRACE("code " + std::to_string(skipped));
        SetUp();
        draw({'A', skipped, 'B'});
        EXPECT_EQ(buffer, expectGlyphs({{'A', 2}, {'B', 17}}, 0));
    }
}

TEST_F(TextLine, ASpaceDrawsNothingButMovesOn15Pixels) {
    draw({' ', ' ', 'H'});
    EXPECT_EQ(buffer, expectGlyphs({{'H', 32}}, 0));
}

TEST_F(TextLine, ASecondGlyphReplacesOnlyUnderItsOwnInk) {
    drawGlyph('O' - 32, buffer.data(), 100);
    drawGlyph('X' - 32, buffer.data(), 100);
    EXPECT_EQ(buffer, expectGlyphs({{'O', 100}, {'X', 100}}, 0));
}

TEST_F(TextLine, OffsetIsAddedModulo256) {
    struct Case {
        uint8_t offset;
        uint8_t pixel, colour;
    };
    for (auto c : {Case{8, 1, 9}, Case{136, 7, 143}, Case{252, 7, 3}}) {
        SCOPED_TRACE("offset " + std::to_string(c.offset));
        SetUp();
        colourOffset = c.offset;
        drawGlyph('M' - 32, buffer.data(), 0);
        int seen = 0;
        for (int i = 0; i < 285; ++i) {
            // Maps the glyph's packed pixels to buffer rows: pixel 16 is row 1, column 1, at 321.
            const int at = (i / 15) * ROW + i % 15;
            if (glyph('M')[i] == c.pixel) {
                ASSERT_EQ(buffer[at], c.colour);
                ++seen;
            }
        }
        // Fails if M has no pixel of the chosen shade, when the loop would have compared nothing.
        EXPECT_GT(seen, 0);
        EXPECT_EQ(colourOffset, c.offset) << "drawGlyph leaves the offset alone";
    }
}

TEST_F(TextLine, DrawGlyphWritesOnlyUnderItsInk) {
    for (uint8_t g = 0; g < 62; ++g) {
        SetUp();
        drawGlyph(g, buffer.data(), 3);
        int changed = 0, ink = 0;
        for (size_t i = 0; i < buffer.size(); ++i) {
            changed += buffer[i] != ground[i];
        }
        for (int i = 0; i < 285; ++i) {
            ink += FontResource[9 + g * 285 + i] != 0;
        }
        ASSERT_EQ(changed, ink) << "glyph " << +g;
        ASSERT_LE(changed, 285);
    }
}

} // namespace
