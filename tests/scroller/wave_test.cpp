/*
 * Checks the spring behind the depth ring against a table of its 36 positions. springStep() moves
 * the spring once, fillWave() runs it until the 256 ring entries are filled, and advanceWave()
 * adds one position per frame. The tests read and write the globals depthWave and depthRing
 * directly, so they rely on the fixture's reset for the start state. S(k) gives the expected
 * position after k steps, which leaves the ring tests to match k to an index.
 */
#include <gtest/gtest.h>

#include <array>

#include "scroller/wave.h"
#include "shell/show.h"

namespace {

// S(1) to S(36): the spring's positions from the start state (282, 9).
constexpr std::array<uint16_t, 36> CYCLE = {
    291, 299, 306, 312, 317, 321, 324, 326, 327, 327, 326, 324, 321, 317, 312, 306, 299, 291,
    282, 274, 267, 261, 256, 252, 249, 247, 246, 246, 247, 249, 252, 256, 261, 267, 274, 282};

// S(k) for any k >= 0.
uint16_t S(unsigned k) {
    // k = 0 needs its own case: with a 32-bit unsigned, k - 1 wraps to 4294967295, whose remainder
    // by 36 is 3, and the table would give 312.
    return k == 0 ? 282 : CYCLE[(k - 1) % 36];
}

class Wave : public ::testing::Test {
  protected:
    void SetUp() override { resetShow(); }
};

TEST_F(Wave, SpringRunsThroughA36StepCycleAndComesBackToItsStartState) {
    int16_t lowestVel = 0, highestVel = 0;
    for (unsigned cycle = 0; cycle < 3; ++cycle) {
        for (unsigned k = 1; k <= 36; ++k) {
            springStep();
            ASSERT_EQ(depthWave.springPos, S(k)) << "cycle " << cycle << ", step " << k;
            lowestVel = std::min(lowestVel, depthWave.springVel);
            highestVel = std::max(highestVel, depthWave.springVel);
        }
        ASSERT_EQ(depthWave.springPos, 282);
        ASSERT_EQ(depthWave.springVel, 9);
    }
    EXPECT_EQ(lowestVel, -9);
    EXPECT_EQ(highestVel, 9);
    EXPECT_EQ(depthWave.springCentre, 282);
    EXPECT_EQ(depthWave.springAcc, 1);
}

TEST_F(Wave, LandingOnTheCentreRaisesTheVelocity) {
    depthWave.springPos = 291;
    depthWave.springVel = -9;
    springStep();
    EXPECT_EQ(depthWave.springPos, 282);
    // The step moves first, 291 - 9 = 282, then changes the velocity. On the centre itself that
    // goes up by one, so the next step gives 282 - 8 = 274.
    EXPECT_EQ(depthWave.springVel, -8);
    springStep();
    EXPECT_EQ(depthWave.springPos, 274);
}

TEST_F(Wave, FillWaveLeavesS2ToS257InTheRing) {
    fillWave();
    for (unsigned i = 0; i < 256; ++i) {
        ASSERT_EQ(depthRing[i], S(i + 2)) << "index " << i;
    }
    EXPECT_EQ(depthRing[0], 299);
    EXPECT_EQ(depthRing[255], 317); // the first step's 291 is overwritten
    EXPECT_EQ(depthWave.springPos, 317);
    EXPECT_EQ(depthWave.springVel, 4);
    EXPECT_EQ(depthWave.waveHead, 255);
}

TEST_F(Wave, FirstFrameTakesThe24DepthsAfterTheHead) {
    fillWave();
    constexpr std::array<uint16_t, 24> firstFrame = {299, 306, 312, 317, 321, 324, 326, 327,
                                                     327, 326, 324, 321, 317, 312, 306, 299,
                                                     291, 282, 274, 267, 261, 256, 252, 249};
    for (uint8_t i = 0; i < 24; ++i) {
        // The cast wraps the index: with the head at 255, slot 0 reads 256 mod 256 = 0, the oldest
        // entry.
        EXPECT_EQ(depthRing[static_cast<uint8_t>(depthWave.waveHead + 1 + i)], firstFrame[i])
            << "slot " << +i;
    }
}

TEST_F(Wave, AdvanceWaveAppendsTheNextPositionAsNewestEntry) {
    fillWave();
    advanceWave();
    EXPECT_EQ(depthWave.waveHead, 0);
    EXPECT_EQ(depthRing[0], 321); // S(258) = S(6)
    // The second frame's slots take S(3) to S(26).
    for (uint8_t i = 0; i < 24; ++i) {
        EXPECT_EQ(depthRing[static_cast<uint8_t>(depthWave.waveHead + 1 + i)], S(i + 3))
            << "slot " << +i;
    }
    // Frame t writes S(t + 257) at index (t - 1) mod 256.
    for (unsigned t = 2; t <= 600; ++t) {
        // The range takes the head past its wrap twice; frame 257 writes index 0 again, with
        // S(514) = S(10) = 327.
        advanceWave();
        ASSERT_EQ(depthWave.waveHead, (t - 1) % 256);
        ASSERT_EQ(depthRing[depthWave.waveHead], S(t + 257)) << "frame " << t;
    }
}

} // namespace
