/*
 * Checks the band that presentBand puts at the bottom of the screen, first by itself and then in a
 * headless run of the whole show. The direct tests fill virtualScreen with known bytes, set
 * DetailLevel, call presentBand and compare videoMemory with values worked out from the source.
 * Within columns 20-299, source rows 47-67 go to 165-185, fixed colours to 186 and 187, and,
 * unless the level is 0, every second source row from 68 up to 46 to 188-199. The show tests type
 * keys at chosen frames and examine the recorded screens, so they depend on when a key takes
 * effect.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "scroller/band.h"
#include "scroller_fixture.h"
#include "support/capture.h"

namespace {

using scroller_test::ROW;

class Band : public scroller_test::ScrollerFixture {
  protected:
    // Marks pixels presentBand must leave alone: rows above 165, columns outside 20-299 and, at
    // level 0, rows 188-199.
    static constexpr uint8_t UNTOUCHED = 0xEE;
    void SetUp() override {
        ScrollerFixture::SetUp();
        // A virtualScreen with zeros among its bytes, and 255 to see the tint wrap.
        for (int i = 0; i < 64000; ++i) {
            // The i / ROW term makes rows distinguishable: each differs from the one above by 193
            // modulo 256, an odd step that does not repeat within 200 rows. With i * 7 alone the
            // step is 192 and the pattern returns every 4 rows, hiding a copy from the wrong row.
            virtualScreen[i] = static_cast<uint8_t>(i % 5 == 0 ? 0 : (i * 7 + i / ROW) % 256);
        }
        virtualScreen[66 * ROW + 21] = 255;
        std::memset(videoMemory(), UNTOUCHED, 64000);
    }
    static uint8_t screen(int row, int column) { return videoMemory()[row * ROW + column]; }
    static uint8_t source(int row, int column) { return virtualScreen[row * ROW + column]; }
};

TEST_F(Band, EachLevelCopiesTheBandDrawsTheLinesAndItsReflection) {
    for (uint8_t level = 0; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Refilled for each level, so pixels left by the previous level cannot pass for fresh
        // output.
        std::memset(videoMemory(), UNTOUCHED, 64000);
        DetailLevel = level;
        presentBand();
        for (int row = 0; row < 200; ++row) {
            for (int c = 0; c < ROW; ++c) {
                uint8_t expected = UNTOUCHED;
                if (c >= 20 && c <= 299) {
                    if (row >= 165 && row <= 185) {
                        expected = source(row - 165 + 47, c);
                    } else if (row == 186) {
                        expected = 3;
                    } else if (row == 187) {
                        expected = 5;
                    } else if (row >= 188 && level != 0) {
                        // Row 188 reads source row 68, row 189 reads 66, and row 199 reads 46:
                        // upside down at half height.
                        const uint8_t b = source(68 - 2 * (row - 188), c);
                        // The tint skips zero, so empty background stays empty.
                        expected = level == 3 && b != 0 ? static_cast<uint8_t>(b + 1) : b;
                    }
                }
                ASSERT_EQ(screen(row, c), expected) << "row " << row << ", column " << c;
            }
        }
    }
    EXPECT_EQ(screen(189, 21), 0); // 255 tinted wraps to 0
}

TEST_F(Band, TintedReflectionShowsEachGlyphColourOneShadeDarker) {
    DetailLevel = 3;
    virtualScreen[66 * ROW + 30] = 7;
    virtualScreen[66 * ROW + 31] = 135;
    virtualScreen[66 * ROW + 32] = 0;
    presentBand();
    EXPECT_EQ(screen(184, 30), 7); // the band keeps the colour: row 66 is screen row 184
    EXPECT_EQ(screen(189, 30), 8);
    EXPECT_EQ(screen(189, 31), 136);
    EXPECT_EQ(screen(189, 32), 0);
}

TEST_F(Band, LevelZeroLeavesTheReflectionAsItWas) {
    DetailLevel = 3;
    presentBand();
    // A copy is needed because the second presentBand writes to the same video memory.
    const std::vector<uint8_t> before(videoMemory() + 188 * ROW, videoMemory() + 64000);
    for (int i = 0; i < 64000; ++i) {
        virtualScreen[i] = static_cast<uint8_t>(i % 251);
    }
    DetailLevel = 0;
    presentBand();
    EXPECT_EQ(std::vector<uint8_t>(videoMemory() + 188 * ROW, videoMemory() + 64000), before);
    // Source index 47 * 320 + 100 = 15140 held 0 in the SetUp pattern and now holds 15140 % 251 =
    // 80, so a stale band would fail here.
    EXPECT_EQ(screen(165, 100), source(47, 100)); // the band still moves on
}

// The whole show: what the scroller puts on the screen frame by frame.
class BandInTheShow : public ::testing::Test {
  protected:
    static bool rowBlank(const std::vector<uint8_t>& s, int row) {
        for (int c = 20; c < 300; ++c) {
            if (s[row * ROW + c] != 0) {
                return false;
            }
        }
        return true;
    }
    static bool rowsEqual(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int from,
                          int to) {
        // Whole rows are compared, margins included, and row `to` is part of the range.
        return std::equal(a.begin() + from * ROW, a.begin() + (to + 1) * ROW,
                          b.begin() + from * ROW);
    }
};

TEST_F(BandInTheShow, RowsWithoutInkStayBlankAndTheReflectionInkLiesIn189To197) {
    const auto run = testing_support::runShowHeadless({{128 + 700, 27}});
    ASSERT_EQ(run.exitCode, 0);
    int framesWithInk = 0;
    for (const auto& f : run.frames) {
        if (f.number <= 65 || f.mode != 0x13) {
            continue; // the text screen, and the fade-in's first frame, taken before its scroller
                      // frame
        }
        SCOPED_TRACE("frame " + std::to_string(f.number));
        // Rows 165, 166, 198 and 199 show source rows 47, 48, 48 and 46, above the first ink row,
        // 49. Row 188 shows row 68, where ink ends at column 15, left of the copied columns.
        for (int row : {165, 166, 188, 198, 199}) {
            ASSERT_TRUE(rowBlank(f.screen, row)) << "row " << row;
        }
        for (int c = 20; c < 300; ++c) {
            ASSERT_EQ(f.screen[186 * ROW + c], 3);
            ASSERT_EQ(f.screen[187 * ROW + c], 5);
        }
        for (int row = 165; row < 200; ++row) {
            for (int c : {0, 19, 300, 319}) {
                ASSERT_EQ(f.screen[row * ROW + c], 0) << "row " << row << ", column " << c;
            }
        }
        bool bandInk = false;
        for (int row = 167; row <= 185; ++row) {
            bandInk = bandInk || !rowBlank(f.screen, row);
        }
        framesWithInk += bandInk;
    }
    // The text scrolls in from the right within the fade-in.
    EXPECT_GT(framesWithInk, 700);
}

TEST_F(BandInTheShow, LevelZeroFreezesTheReflectionAndLevelThreeRedrawsIt) {
    // Loop frame 200: key "1" (level 0); loop frame 260: key "4" (level 3).
    const uint32_t toZero = 128 + 200, toThree = 128 + 260;
    const auto run =
        testing_support::runShowHeadless({{toZero, '1'}, {toThree, '4'}, {toThree + 60, 27}});
    ASSERT_EQ(run.exitCode, 0);
    const auto frameAt = [&](uint32_t n) -> const std::vector<uint8_t>& {
        // Frame numbers start at 1 and the vector at 0; at() throws if the run ended too early.
        return run.frames.at(n - 1).screen;
    };
    // The key is read at the end of the loop frame after which it was typed;
    // the next frame is drawn at level 0.
    const auto& frozen = frameAt(toZero);
    int bandChanges = 0;
    // Frame toThree is included because its key only affects the frame after it.
    for (uint32_t n = toZero + 1; n <= toThree; ++n) {
        ASSERT_TRUE(rowsEqual(frameAt(n), frozen, 188, 199)) << "frame " << n;
        bandChanges += !rowsEqual(frameAt(n), frameAt(n - 1), 165, 185);
    }
    EXPECT_GT(bandChanges, 30);
    // Back at level 3 the reflection follows the band again.
    int reflectionChanges = 0;
    for (uint32_t n = toThree + 1; n <= toThree + 60; ++n) {
        reflectionChanges += !rowsEqual(frameAt(n), frameAt(n - 1), 188, 199);
    }
    EXPECT_GT(reflectionChanges, 30);
}

} // namespace
