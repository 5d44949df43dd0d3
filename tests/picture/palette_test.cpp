// The embedded palette: the glyph ramps and single colours as the show's
// colour table gives them, and the rules the black entries and the picture's
// gradient follow.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "palette/fader.h"
#include "platform/vga/machine.h"
#include "resources/picture.h"

namespace {

using RGB = std::array<uint8_t, 3>;

// Reads three bytes per colour straight from the resource, without going through
// loadPicturePalette; c must be 0-255.
RGB embedded(int c) {
    const uint8_t* p = PictureResource + PICTURE_PALETTE_OFFSET + c * 3;
    return {p[0], p[1], p[2]};
}

TEST(PicturePalette, RampsAndSingleColoursMatchTheTable) {
    struct Ramp {
        int first;
        std::array<RGB, 8> colours;
    };
    // Seven ramps of eight cover colours 1-56. Three pairs differ only in their last entry: the
    // ramps at 1 and 49 (blue 18 and 20), at 9 and 33 (red 19 and 20), and at 25 and 41 (red 15
    // and 14). They cannot be merged into shared tables.
    const Ramp ramps[] = {
        {1,
         {{{60, 60, 60},
           {28, 52, 60},
           {0, 40, 60},
           {0, 28, 52},
           {0, 16, 48},
           {0, 8, 40},
           {0, 0, 28},
           {0, 0, 18}}}},
        {9,
         {{{60, 60, 60},
           {60, 52, 27},
           {59, 40, 0},
           {52, 28, 0},
           {48, 16, 0},
           {39, 8, 0},
           {28, 0, 0},
           {19, 0, 0}}}},
        {17,
         {{{60, 60, 60},
           {63, 42, 42},
           {51, 34, 34},
           {45, 30, 30},
           {39, 26, 26},
           {30, 20, 20},
           {21, 13, 13},
           {14, 8, 8}}}},
        {25,
         {{{63, 63, 63},
           {56, 46, 46},
           {49, 32, 32},
           {43, 20, 20},
           {36, 11, 11},
           {29, 4, 4},
           {23, 0, 0},
           {15, 0, 0}}}},
        {33,
         {{{60, 60, 60},
           {60, 52, 27},
           {59, 40, 0},
           {52, 28, 0},
           {48, 16, 0},
           {39, 8, 0},
           {28, 0, 0},
           {20, 0, 0}}}},
        {41,
         {{{63, 63, 63},
           {56, 46, 46},
           {49, 32, 32},
           {43, 20, 20},
           {36, 11, 11},
           {29, 4, 4},
           {23, 0, 0},
           {14, 0, 0}}}},
        {49,
         {{{60, 60, 60},
           {28, 52, 60},
           {0, 40, 60},
           {0, 28, 52},
           {0, 16, 48},
           {0, 8, 40},
           {0, 0, 28},
           {0, 0, 20}}}},
    };
    for (const Ramp& ramp : ramps) {
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(embedded(ramp.first + i), ramp.colours[i]) << "colour " << ramp.first + i;
        }
    }
    // The parentheses around RGB{...} are needed: without them the preprocessor would split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(embedded(57), (RGB{63, 63, 63}));
    EXPECT_EQ(embedded(58), (RGB{37, 63, 36}));
    for (int c = 59; c <= 96; ++c) {
        EXPECT_EQ(embedded(c), (RGB{63, 0, 0})) << "colour " << c;
    }
    EXPECT_EQ(embedded(255), (RGB{63, 63, 63}));
}

TEST(PicturePalette, BlackOutsideTheRampsTheSingleColoursAndTheGradient) {
    for (int c = 0; c < 256; ++c) {
        // Leaves 0, 97-143 and 206-254 to be black. Colours 144 and 145 count as part of the
        // gradient here, although the picture's ink starts at 146.
        const bool coloured = (c >= 1 && c <= 96) || (c >= 144 && c <= 205) || c == 255;
        if (!coloured) {
            EXPECT_EQ(embedded(c), (RGB{0, 0, 0})) << "colour " << c;
        }
    }
}

// Colour 144 + k, k = 0-61: from (63, 22, 2) down to (1, 0, 0), every colour
// darker than the one before.
TEST(PicturePalette, GradientFallsFromOrangeToBlack) {
    EXPECT_EQ(embedded(144), (RGB{63, 22, 2}));
    EXPECT_EQ(embedded(205), (RGB{1, 0, 0}));
    // One flag for each green value 0-22, set in the loop and checked after it.
    bool greens[23] = {};
    for (int k = 0; k <= 61; ++k) {
        const int c = 144 + k;
        const RGB rgb = embedded(c);
        // Red one step a colour, skipping 52.
        EXPECT_EQ(rgb[0], k <= 10 ? 63 - k : 62 - k) << "red of colour " << c;
        // Blue 2, 1, 0 with the steps after 146 and after 178.
        EXPECT_EQ(rgb[2], c <= 146 ? 2 : c <= 178 ? 1 : 0) << "blue of colour " << c;
        // Has to be an ASSERT: it ends the test before a green above 22 could index past the array
        // on the next line.
        ASSERT_LE(rgb[1], 22) << "green of colour " << c;
        greens[rgb[1]] = true;
        // Colour 144 starts the gradient and has no predecessor in it; 143 is black and would
        // break the rule.
        if (k > 0) {
            const RGB before = embedded(c - 1);
            // Green never rises and falls by at most one a colour.
            EXPECT_TRUE(rgb[1] == before[1] || rgb[1] + 1 == before[1]) << "green of colour " << c;
        }
    }
    // Green falls 22 times in the 61 steps from 144 to 205 and stays level in the other 39, so no
    // value between may be missing.
    for (int g = 0; g <= 22; ++g) {
        EXPECT_TRUE(greens[g]) << "green " << g << " is part of the gradient";
    }
}

TEST(PictureResourceLayout, HeaderThenPaletteThenRunData) {
    // Width and height are stored low byte first: 250, 0 is 250 and 105, 0 is 105. The byte before
    // them equals the run escape.
    const uint8_t header[] = {'Q', 'E', 'X', 0xFE, 250, 0, 105, 0};
    EXPECT_EQ(std::memcmp(PictureResource, header, sizeof header), 0);
    EXPECT_GT(pictureResourceBytes, PICTURE_RUN_DATA_OFFSET);

    vga::reset();
    // Cleared first, so the comparison can succeed only if the load fills the palette. The 768
    // bytes are 256 colours of three components, and they must arrive unscaled.
    targetPalette = {};
    loadPicturePalette();
    EXPECT_EQ(std::memcmp(targetPalette.rgb, PictureResource + PICTURE_PALETTE_OFFSET, 768), 0);
}

} // namespace
