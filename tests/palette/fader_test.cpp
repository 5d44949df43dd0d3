/*
 * Checks the palette fade, which moves 768 components in 64 steps with byte-sized fractions.
 * fadeSetup makes each rate four times the target value and clears the accumulators; a step adds
 * the rates, and a carry past 255 moves a component by one. After n steps a full fade has
 * therefore covered t * n / 64, rounded down. Both directions use rates taken from the target
 * palette, so fadeSetup has to run after the target is set and before the first step.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "palette/fader.h"
#include "platform/vga/machine.h"

namespace {

// SetUp resets the VGA machine alone. The palettes, rates and accumulators are globals, so a test
// must fill those it depends on.
class Fader : public ::testing::Test {
  protected:
    void SetUp() override { vga::reset(); }

    static void setColour(Palette& p, int colour, std::array<uint8_t, 3> rgb) {
        std::memcpy(p.rgb + colour * 3, rgb.data(), 3);
    }
    static std::array<uint8_t, 3> colour(int c) {
        return {currentPalette.rgb[c * 3], currentPalette.rgb[c * 3 + 1],
                currentPalette.rgb[c * 3 + 2]};
    }
    static bool accumulatorsClear() {
        for (uint8_t a : fadeAccum) {
            if (a != 0) {
                return false;
            }
        }
        return true;
    }
};

using RGB = std::array<uint8_t, 3>;

TEST_F(Fader, WorkedExampleFadesInAndOutProportionally) {
    struct Row {
        int step;
        RGB in;
        RGB out;
    };
    // For the value 60 the rate is 240. One step gives no carry, 16 steps give 3840 / 256 = 15,
    // and 63 steps give 59 with a remainder, so the fade-out still shows 1 there. Step 64
    // completes both directions.
    const Row rows[] = {{1, {0, 0, 0}, {60, 40, 20}},     {16, {15, 10, 5}, {45, 30, 15}},
                        {32, {30, 20, 10}, {30, 20, 10}}, {48, {45, 30, 15}, {15, 10, 5}},
                        {63, {59, 39, 19}, {1, 1, 1}},    {64, {60, 40, 20}, {0, 0, 0}}};

    targetPalette = {};
    setColour(targetPalette, 77, {60, 40, 20});
    currentPalette = {};
    fadeSetup();
    int step = 0;
    for (const Row& row : rows) {
        // The step count runs on from row to row, so each row continues the same fade.
        while (step < row.step) {
            fadeInStep();
            ++step;
        }
        EXPECT_EQ(colour(77), row.in) << "fade-in step " << step;
    }

    currentPalette = targetPalette;
    fadeSetup();
    step = 0;
    for (const Row& row : rows) {
        while (step < row.step) {
            fadeOutStep();
            ++step;
        }
        EXPECT_EQ(colour(77), row.out) << "fade-out step " << step;
    }
}

// Every value 0-63 as a target, in both orders so that component 0 (the red
// of colour 0) is both 0 and 63 once.
class FaderAllValues : public Fader, public ::testing::WithParamInterface<bool> {
  protected:
    // The 768 components hold each value from 0 to 63 twelve times.
    static uint8_t valueOf(int i, bool reversed) {
        return static_cast<uint8_t>(reversed ? 63 - i % 64 : i % 64);
    }
};

TEST_P(FaderAllValues, FadeInGivesTheTargetScaledByTheStepAndEndsExactly) {
    for (int i = 0; i < 768; ++i) {
        targetPalette.rgb[i] = valueOf(i, GetParam());
    }
    currentPalette = {};
    fadeSetup();
    for (int n = 1; n <= 64; ++n) {
        fadeInStep();
        for (int i = 0; i < 768; ++i) {
            const int t = targetPalette.rgb[i];
            // The division rounds down as the carries do. Target 63 has rate 252: step 1 leaves it
            // at 0, and step 2 reaches 504, one carry, so it shows 1.
            ASSERT_EQ(currentPalette.rgb[i], t * n / 64) << "target " << t << ", step " << n;
        }
        // Every step is uploaded whole.
        ASSERT_EQ(std::memcmp(vga::state().dac, currentPalette.rgb, 768), 0);
    }
    // 64 additions of 4t come to 256t, so no fraction is left, whatever the target.
    EXPECT_TRUE(accumulatorsClear());
}

TEST_P(FaderAllValues, FadeOutFromTheTargetEndsBlackExactly) {
    for (int i = 0; i < 768; ++i) {
        targetPalette.rgb[i] = valueOf(i, GetParam());
    }
    currentPalette = targetPalette;
    fadeSetup();
    for (int n = 1; n <= 64; ++n) {
        fadeOutStep();
        for (int i = 0; i < 768; ++i) {
            const int c = targetPalette.rgb[i];
            // Rounding applies to the amount taken away, so a fade-out is not the fade-in
            // reversed: a start value of 1 stays lit until step 64, when it drops to 0.
            ASSERT_EQ(currentPalette.rgb[i], c - c * n / 64) << "start " << c << ", step " << n;
        }
        ASSERT_EQ(std::memcmp(vga::state().dac, currentPalette.rgb, 768), 0);
    }
    EXPECT_TRUE(accumulatorsClear());
}

INSTANTIATE_TEST_SUITE_P(BothOrders, FaderAllValues, ::testing::Bool());

// The two extremes of the rate. Target 1 adds 4 a step and carries once, at 64 * 4 = 256. Target
// 63 adds 252, which misses the carry on step 1 and makes it on each later step, hence n - 1.
TEST_F(Fader, DimAndFullTargetsChangeWhenTheCarriesSay) {
    targetPalette = {};
    targetPalette.rgb[0] = 1;  // red of colour 0
    targetPalette.rgb[1] = 63; // green of colour 0
    currentPalette = {};
    fadeSetup();
    for (int n = 1; n <= 64; ++n) {
        fadeInStep();
        EXPECT_EQ(currentPalette.rgb[0], n == 64 ? 1 : 0) << "step " << n;
        EXPECT_EQ(currentPalette.rgb[1], n - 1) << "step " << n;
    }
    currentPalette = targetPalette;
    fadeSetup();
    for (int n = 1; n <= 64; ++n) {
        fadeOutStep();
        EXPECT_EQ(currentPalette.rgb[0], n == 64 ? 0 : 1) << "step " << n;
    }
}

TEST_F(Fader, StepsStopAtTheTargetAndAtBlack) {
    targetPalette = {};
    currentPalette = {};
    // Already at the target: carries arrive but the component holds.
    targetPalette.rgb[0] = 30;
    // Equal to its target from the start, yet its rate is 120, because the distance to the target
    // plays no part in the rate.
    currentPalette.rgb[0] = 30;
    // Between black and the target: arrives early, then holds.
    targetPalette.rgb[1] = 40;
    // Rate 160 gives the 30 carries still needed by step 48 (160 * 48 / 256 = 30); the remaining
    // 16 steps must not push it past 40.
    currentPalette.rgb[1] = 10;
    // Target 0 never moves and its accumulator stays 0.
    currentPalette.rgb[2] = 0;
    fadeSetup();
    for (int n = 1; n <= 64; ++n) {
        fadeInStep();
        EXPECT_EQ(currentPalette.rgb[0], 30);
        EXPECT_EQ(currentPalette.rgb[1], std::min(40, 10 + 40 * n / 64)) << "step " << n;
        EXPECT_EQ(currentPalette.rgb[2], 0);
        EXPECT_EQ(fadeAccum[2], 0);
    }
    // A fade-out stops at 0 whatever the rate.
    currentPalette = {};
    // Starts far below the target its rate comes from. At rate 252 the fifth carry falls on step
    // 6, and later carries must leave it at 0 instead of wrapping round to 255.
    currentPalette.rgb[3] = 5;
    targetPalette.rgb[3] = 63;
    fadeSetup();
    for (int n = 1; n <= 64; ++n) {
        fadeOutStep();
        EXPECT_EQ(currentPalette.rgb[0], 0);
        EXPECT_EQ(currentPalette.rgb[3], std::max(0, 5 - 63 * n / 64)) << "step " << n;
    }
}

TEST_F(Fader, SetupTakesTheRatesFromTheTargetOnly) {
    for (int i = 0; i < 768; ++i) {
        targetPalette.rgb[i] = static_cast<uint8_t>(i % 64);
        // The 7 here and the 99 below are values setup must not use: the rates may not depend on
        // the current colour, and the old fractions have to be cleared.
        currentPalette.rgb[i] = 7;
        fadeAccum[i] = 99;
    }
    const uint64_t retraces = vga::state().retraces;
    fadeSetup();
    for (int i = 0; i < 768; ++i) {
        // The highest value, 63, gives 252, which still fits the byte.
        ASSERT_EQ(fadeRate[i], 4 * (i % 64));
        ASSERT_EQ(fadeAccum[i], 0);
        ASSERT_EQ(currentPalette.rgb[i], 7);
    }
    EXPECT_EQ(vga::state().retraces, retraces) << "setup neither waits nor uploads";
    // A later change to the target changes where a fade-in stops, not its rates.
    targetPalette.rgb[10] = 63;
    fadeInStep();
    // Still four times the old target of 10, although that target is now 63.
    EXPECT_EQ(fadeRate[10], 40);
    EXPECT_EQ(vga::state().retraces, retraces + 1) << "one retrace per step";
}

} // namespace
