// The embedded palette and header against the show's colour table.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "palette/fader.h"
#include "platform/vga/machine.h"
#include "resources/picture.h"

namespace {

using RGB = std::array<uint8_t, 3>;

RGB embedded(int c) {
    const uint8_t* p = PictureResource + PICTURE_PALETTE_OFFSET + c * 3;
    return {p[0], p[1], p[2]};
}

TEST(PicturePalette, RampsAndSingleColoursMatchTheTable) {
    struct Ramp {
        int first;
        std::array<RGB, 8> colours;
    };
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
    EXPECT_EQ(embedded(0), (RGB{0, 0, 0}));
    EXPECT_EQ(embedded(57), (RGB{63, 63, 63}));
    EXPECT_EQ(embedded(58), (RGB{37, 63, 36}));
    for (int c = 59; c <= 96; ++c) {
        EXPECT_EQ(embedded(c), (RGB{63, 0, 0})) << "colour " << c;
    }
    for (int c = 97; c <= 143; ++c) {
        EXPECT_EQ(embedded(c), (RGB{0, 0, 0})) << "colour " << c;
    }
    for (int c = 206; c <= 254; ++c) {
        EXPECT_EQ(embedded(c), (RGB{0, 0, 0})) << "colour " << c;
    }
    EXPECT_EQ(embedded(255), (RGB{63, 63, 63}));
}

TEST(PicturePalette, GradientFollowsItsRules) {
    // Green falls in steps: value, first colour, last colour.
    const int greens[][3] = {{22, 144, 144}, {21, 145, 147}, {20, 148, 149}, {19, 150, 152},
                             {18, 153, 155}, {17, 156, 158}, {16, 159, 160}, {15, 161, 163},
                             {14, 164, 166}, {13, 167, 169}, {12, 170, 171}, {11, 172, 174},
                             {10, 175, 177}, {9, 178, 180},  {8, 181, 182},  {7, 183, 185},
                             {6, 186, 188},  {5, 189, 191},  {4, 192, 193},  {3, 194, 196},
                             {2, 197, 199},  {1, 200, 203},  {0, 204, 205}};
    int covered = 0;
    for (const auto& g : greens) {
        for (int c = g[1]; c <= g[2]; ++c, ++covered) {
            EXPECT_EQ(embedded(c)[1], g[0]) << "green of colour " << c;
        }
    }
    EXPECT_EQ(covered, 62);
    for (int k = 0; k <= 61; ++k) {
        const int c = 144 + k;
        EXPECT_EQ(embedded(c)[0], k <= 10 ? 63 - k : 62 - k) << "red of colour " << c;
        EXPECT_NE(embedded(c)[0], 52) << "colour " << c;
        EXPECT_EQ(embedded(c)[2], c <= 146 ? 2 : c <= 178 ? 1 : 0) << "blue of colour " << c;
    }
    EXPECT_EQ(embedded(144), (RGB{63, 22, 2}));
    EXPECT_EQ(embedded(150), (RGB{57, 19, 1}));
    EXPECT_EQ(embedded(175), (RGB{31, 10, 1}));
    EXPECT_EQ(embedded(200), (RGB{6, 1, 0}));
    EXPECT_EQ(embedded(205), (RGB{1, 0, 0}));
}

TEST(PictureResourceLayout, HeaderThenPaletteThenRunData) {
    const uint8_t header[] = {'Q', 'E', 'X', 0xFE, 250, 0, 105, 0};
    EXPECT_EQ(std::memcmp(PictureResource, header, sizeof header), 0);
    EXPECT_GT(PictureResourceBytes, PICTURE_RUN_DATA_OFFSET);

    vga::reset();
    targetPalette = {};
    loadPicturePalette();
    EXPECT_EQ(std::memcmp(targetPalette.rgb, PictureResource + PICTURE_PALETTE_OFFSET, 768), 0);
}

} // namespace
