// The soak's arithmetic prediction against the show's published timings: if
// the prediction drifted, a long run would compare the engine with nonsense.
#include <gtest/gtest.h>

#include "soak/prediction.h"

namespace {

using soak::scrollAtStartSpeed;
using soak::springPositionAfter;
using soak::springVelocityAfter;
using soak::windowWithoutKeys;

TEST(Prediction, SpringCycleOf36Steps) {
    EXPECT_EQ(springPositionAfter(0), 282);
    EXPECT_EQ(springVelocityAfter(0), 9);
    // After fillWave's 257 steps: (317, 4).
    EXPECT_EQ(springPositionAfter(soak::springStepsAfter(0)), 317);
    // 257 is 7 x 36 + 5, so the velocity is S(6) - S(5) = 321 - 317 = 4.
    EXPECT_EQ(springVelocityAfter(soak::springStepsAfter(0)), 4);
    // The step onto the centre raises the velocity: 291 -> 282 -> 274.
    EXPECT_EQ(springPositionAfter(18), 291);
    EXPECT_EQ(springPositionAfter(19), 282);
    EXPECT_EQ(springVelocityAfter(19), -8);
    // Two turns of the cycle take in the wrap from S(35) to S(36), where the velocity is 282 - 274
    // = 8.
    for (uint64_t k = 0; k < 72; ++k) {
        EXPECT_EQ(springPositionAfter(k + 36), springPositionAfter(k));
        EXPECT_GE(springPositionAfter(k), 246);
        EXPECT_LE(springPositionAfter(k), 327);
        EXPECT_LE(springVelocityAfter(k), 9);
        EXPECT_GE(springVelocityAfter(k), -9);
    }
}

TEST(Prediction, ScrollAtSpeedFour) {
    struct Case {
        uint64_t frames;
        uint16_t index;
        int16_t x;
        uint8_t frac;
    };
    // Frame 3 still holds 13 units; frame 4 advances and frac restarts at 0. With 676 characters
    // the index is back at 0 after 676 advances, in frame 4 x 676, and three frames later x is
    // -185 - 12 = -197.
    const Case cases[] = {
        {0, 0, -145, 1},       {1, 0, -149, 5},
        {3, 0, -157, 13},      {4, 1, -185, 0},
        {5, 1, -189, 4},       {7, 1, -197, 12},
        {8, 2, -185, 0},       {4 * 676, 0, -185, 0},
        {4 * 677, 1, -185, 0}, {4 * 676 + 3, 0, -197, 12},
    };
    for (const Case& c : cases) {
        const auto p = scrollAtStartSpeed(c.frames, 676);
        EXPECT_EQ(p.scrollIndex, c.index) << c.frames;
        EXPECT_EQ(p.scrollX, c.x) << c.frames;
        EXPECT_EQ(p.scrollFrac, c.frac) << c.frames;
    }
}

TEST(Prediction, WindowTimelineWithoutKeys) {
    struct Case {
        uint64_t loopFrames;
        uint8_t step;
        uint16_t idle;
        uint16_t record;
        uint8_t message;
    };
    // Record 1 has 20 steps and switch step 10: it starts in frame 10, its page counts from frame
    // 20, its steps end in frame 30, and 128 rest frames lead to the next start at 158. In the
    // last row, 30 rounds have rendered 240 pages, which brings the message index back to 0.
    const Case cases[] = {
        {0, 0, 10, 1, 0},
        {1, 0, 9, 1, 0},
        {9, 0, 1, 1, 0},
        {10, 20, 128, 1, 0},
        {19, 11, 128, 1, 0},
        {20, 10, 128, 1, 1},
        {30, 0, 128, 2, 1},
        {157, 0, 1, 2, 1},
        {158, 20, 128, 2, 1},
        {168, 10, 128, 2, 2},
        {178, 0, 128, 3, 2},
        // A full round of the eight records takes 189 + 8 x 128 = 1213 frames.
        {10 + 1213, 20, 128, 1, 8},
        {10 + 1213 * 30, 20, 128, 1, (8 * 30) % 30},
    };
    for (const Case& c : cases) {
        const auto w = windowWithoutKeys(c.loopFrames);
        EXPECT_EQ(w.windowStep, c.step) << c.loopFrames;
        EXPECT_EQ(w.windowIdle, c.idle) << c.loopFrames;
        EXPECT_EQ(w.transitionIndex, c.record) << c.loopFrames;
        EXPECT_EQ(w.messageIndex, c.message) << c.loopFrames;
    }
    // Eight transitions are complete after one round, and the ninth is counted because it starts
    // in this very frame.
    EXPECT_EQ(windowWithoutKeys(10 + 1213).transitionsStarted, 9u);
}

} // namespace
