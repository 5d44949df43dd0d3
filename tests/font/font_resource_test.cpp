// Facts of the packed font resource that the show relies on.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "resources/font.h"

namespace {

// Reads the font array directly and checks its header, its blank areas and the way its ink is
// shaded. A 9-byte header is followed by 62 glyphs of 15 x 19 pixels, one byte a pixel, row by
// row, glyph 0 being code 32. The helpers turn glyph, row and column into one byte; the tests
// build on them, from single rows up to averages over the letters and digits. Shade 0 is blank and
// a higher shade is darker. Only the metrics test calls font code and reads its globals.
constexpr int W = 15, H = 19, COUNT = 62;

// Glyph 1 starts at 9 + 285 = 294. Nothing is range-checked, so g must stay below COUNT, r below H
// and c below W.
uint8_t pixel(int g, int r, int c) {
    return FontResource[9 + g * W * H + r * W + c];
}
int glyphOf(char code) {
    return code - 32;
}
bool isLetterOrDigit(int g) {
    const char code = static_cast<char>(g + 32);
    return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
}
bool rowHasInk(int g, int r) {
    for (int c = 0; c < W; ++c) {
        if (pixel(g, r, c) != 0) {
            return true;
        }
    }
    return false;
}
bool columnHasInk(int g, int c) {
    for (int r = 0; r < H; ++r) {
        if (pixel(g, r, c) != 0) {
            return true;
        }
    }
    return false;
}
std::string name(int g) {
    return std::string("glyph '") + static_cast<char>(g + 32) + "'";
}

TEST(FontResource, HeaderAndSize) {
    ASSERT_NE(FontResource, nullptr);
    EXPECT_EQ(std::memcmp(FontResource, "VGACHR", 6), 0);
    EXPECT_EQ(FontResource[6], 15);
    EXPECT_EQ(FontResource[7], 19);
    EXPECT_EQ(FontResource[8], 62);
}

TEST(FontResource, LoadFontMetricsReadsTheHeader) {
    resetFont();
    loadFontMetrics();
    EXPECT_EQ(glyphWidth, 15);
    EXPECT_EQ(glyphHeight, 19);
    EXPECT_EQ(glyphCount, 62);
    EXPECT_EQ(glyphBytes, 285);
}

TEST(FontResource, PixelsAreShades0To7AndTheSpaceIsBlank) {
    // 17679 is 9 + 62 * 285, one past the last pixel; the loop starts after the header, whose
    // letters are above 7.
    for (int i = 9; i < 17679; ++i) {
        ASSERT_LE(FontResource[i], 7) << "byte " << i;
    }
    for (int i = 0; i < W * H; ++i) {
        ASSERT_EQ(FontResource[9 + i], 0) << "space, pixel " << i;
    }
    for (int g = 1; g < COUNT; ++g) {
        bool ink = false;
        for (int r = 0; r < H; ++r) {
            ink = ink || rowHasInk(g, r);
        }
        EXPECT_TRUE(ink) << name(g) << " is blank";
    }
}

TEST(FontResource, RowZeroIsBlankButInTheQuotesAndThePerCentSign) {
    for (int g = 0; g < COUNT; ++g) {
        const char code = static_cast<char>(g + 32);
        // These three are merely excused from the blank check; the expectations after the loop
        // demand their ink.
        const bool mayReach = code == '"' || code == '%' || code == '\'';
        if (!mayReach) {
            EXPECT_FALSE(rowHasInk(g, 0)) << name(g);
        }
    }
    // The apostrophe is the one glyph of the message pages with ink there.
    EXPECT_TRUE(rowHasInk(glyphOf('\''), 0));
    EXPECT_TRUE(rowHasInk(glyphOf('"'), 0));
    EXPECT_TRUE(rowHasInk(glyphOf('%'), 0));
}

TEST(FontResource, OnlyFiveGlyphsReachColumn14) {
    for (int g = 0; g < COUNT; ++g) {
        const char code = static_cast<char>(g + 32);
        // These five may have ink in the last column; only M and W are required to, below.
        const bool mayReach =
            code == '"' || code == '%' || code == '&' || code == 'M' || code == 'W';
        if (!mayReach) {
            EXPECT_FALSE(columnHasInk(g, 14)) << name(g);
        }
    }
    EXPECT_TRUE(columnHasInk(glyphOf('M'), 14));
    EXPECT_TRUE(columnHasInk(glyphOf('W'), 14));
}

TEST(FontResource, LettersAndDigitsFillRows1To18And45GlyphsReachRow18) {
    int reachBottom = 0;
    for (int g = 0; g < COUNT; ++g) {
        reachBottom += rowHasInk(g, 18);
        if (isLetterOrDigit(g)) {
            EXPECT_TRUE(rowHasInk(g, 1)) << name(g);
            EXPECT_TRUE(rowHasInk(g, 18)) << name(g);
        }
    }
    // The letters and digits make 36 of these, so nine other glyphs reach the bottom row.
    EXPECT_EQ(reachBottom, 45);
}

TEST(FontResource, MiddleShadesAreTheMostFrequentAndAboutHalfThePixelsBlank) {
    std::array<int, 8> count{};
    for (int i = 9; i < 17679; ++i) {
        // The shade is the index, so each byte must be 0-7 to stay inside the eight counters.
        ++count[FontResource[i]];
    }
    for (int middle : {3, 4, 5}) {
        for (int other : {1, 2, 6, 7}) {
            EXPECT_GT(count[middle], count[other]) << middle << " against " << other;
        }
    }
    for (int v = 1; v <= 6; ++v) {
        EXPECT_LT(count[7], count[v]) << "7 is the rarest";
    }
    // Of 17670 pixels, the blank ones must number between 7068 and 10602.
    const double blank = count[0] / double(COUNT * W * H);
    EXPECT_GT(blank, 0.4);
    EXPECT_LT(blank, 0.6);
}

// Mean shade of the ink of letters and digits in one row, and the ink count.
struct RowShade {
    double mean;
    int ink;
};
RowShade rowShade(int r) {
    int sum = 0, ink = 0;
    for (int g = 0; g < COUNT; ++g) {
        if (!isLetterOrDigit(g)) {
            continue;
        }
        for (int c = 0; c < W; ++c) {
            const uint8_t p = pixel(g, r, c);
            sum += p;
            ink += p != 0;
        }
    }
    // Blanks do not dilute the mean, and a row without ink gives 0 instead of dividing by zero.
    return {ink == 0 ? 0.0 : double(sum) / ink, ink};
}

TEST(FontResource, LettersAreShadedInHorizontalMetalBands) {
    // Each row weighs the same, whatever its ink: mean(1, 4) is four row means added and divided
    // by 4.
    auto mean = [](int from, int to) {
        double sum = 0;
        for (int r = from; r <= to; ++r) {
            sum += rowShade(r).mean;
        }
        return sum / (to - from + 1);
    };
    // Rows 0, 6 and 10 belong to no band.
    const double top = mean(1, 4), line = mean(5, 5), bright = mean(7, 9), dark = mean(11, 13),
                 lower = mean(14, 17), foot = mean(18, 18);
    EXPECT_GT(line, top) << "a dark line under the light top";
    EXPECT_LT(bright, top) << "the lightest band";
    EXPECT_LT(bright, lower);
    EXPECT_GT(dark, lower) << "the darkest band";
    EXPECT_GT(dark, line - 0.5);
    EXPECT_GE(lower, 3.5);
    EXPECT_LE(lower, 5.5);
    EXPECT_GT(foot, lower) << "dark again at the foot";
    // Row 6 splits many letters: far less ink than its neighbours.
    EXPECT_LT(rowShade(6).ink * 3, rowShade(5).ink);
    EXPECT_LT(rowShade(6).ink * 3, rowShade(7).ink);
    // Rows 14-17 are mostly 4 and 5.
    int fourFive = 0, ink = 0;
    for (int g = 0; g < COUNT; ++g) {
        for (int r = 14; r <= 17 && isLetterOrDigit(g); ++r) {
            for (int c = 0; c < W; ++c) {
                ink += pixel(g, r, c) != 0;
                fourFive += pixel(g, r, c) == 4 || pixel(g, r, c) == 5;
            }
        }
    }
    // More than 80 per cent, in whole numbers: of 1000 ink pixels, at least 801 must be 4 or 5.
    EXPECT_GT(fourFive * 10, ink * 8);
}

TEST(FontResource, ShadesRunFromDarkerAtTheLeftToLighterAtTheRight) {
    for (int g = 0; g < COUNT; ++g) {
        if (!isLetterOrDigit(g)) {
            continue;
        }
        // In each row, the leftmost ink pixel against the rightmost.
        int darkerLeft = 0, lighterLeft = 0;
        for (int r = 0; r < H; ++r) {
            int first = -1, last = -1;
            for (int c = 0; c < W; ++c) {
                if (pixel(g, r, c) != 0) {
                    last = c;
                    first = first < 0 ? c : first;
                }
            }
            // The ink must span five columns or more, such as 3 to 7. Equal shades at both ends
            // count for neither side.
            if (first >= 0 && last - first >= 4) {
                darkerLeft += pixel(g, r, first) > pixel(g, r, last);
                lighterLeft += pixel(g, r, first) < pixel(g, r, last);
            }
        }
        EXPECT_EQ(lighterLeft, 0) << name(g);
        // Without this, a glyph with no row that could be compared would pass unnoticed.
        EXPECT_GT(darkerLeft, 0) << name(g);
    }
}

} // namespace
