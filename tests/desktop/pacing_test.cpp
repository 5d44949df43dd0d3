// The retrace grid and the picture's place in the window.
#include <gtest/gtest.h>

#include "platform/desktop/layout.h"
#include "platform/desktop/retrace_grid.h"

using desktop::pictureRect;
using desktop::Rect;
using desktop::RetraceGrid;

namespace {
constexpr int64_t START_NS = 5'000'000'000;
constexpr int64_t SECOND_NS = 1'000'000'000;
// The exact tick k of a grid that started at START_NS.
int64_t tick(int64_t k) {
    return START_NS + k * desktop::RETRACE_PERIOD_NUM_NS / desktop::RETRACE_PERIOD_DEN;
}
} // namespace

TEST(RetraceGrid, PeriodIsThatOfTheVgaScan) {
    // 25.175 MHz dot clock, 800 dots x 449 lines.
    EXPECT_NEAR(desktop::RETRACE_RATE_HZ, 25'175'000.0 / (800 * 449), 1e-9);
    EXPECT_NEAR(desktop::RETRACE_RATE_HZ, 70.086, 0.001);
}

TEST(RetraceGrid, AShowThatWaitsIsPresentedOnTheTicksWithoutDrift) {
    RetraceGrid grid(START_NS);
    int64_t now = START_NS;
    // An hour of retraces with a show that takes 3 ms per frame.
    const int64_t frames = 70086 * 36 / 10 * 10;
    for (int64_t k = 0; k < frames; ++k) {
        const int64_t at = grid.retrace(now);
        ASSERT_EQ(at, tick(k)) << k;
        now = at + 3'000'000;
    }
    EXPECT_EQ(grid.resyncs(), 0u);
    EXPECT_NEAR(static_cast<double>(tick(frames) - START_NS) / SECOND_NS,
                static_cast<double>(frames) / desktop::RETRACE_RATE_HZ, 1e-6);
}

TEST(RetraceGrid, ASlightlyLateFrameIsPresentedAtOnceAndTheGridKept) {
    RetraceGrid grid(START_NS);
    EXPECT_EQ(grid.retrace(START_NS), tick(0));
    // The show took 1.5 periods: present now, the next one on tick 2.
    const int64_t late = tick(1) + (tick(2) - tick(1)) / 2;
    EXPECT_EQ(grid.retrace(late), late);
    EXPECT_EQ(grid.retrace(late + 1000), tick(2));
    EXPECT_EQ(grid.resyncs(), 0u);
}

TEST(RetraceGrid, AfterAStallTheGridStartsAgainInsteadOfRacing) {
    RetraceGrid grid(START_NS);
    grid.retrace(START_NS);
    const int64_t resumed = START_NS + 2 * SECOND_NS; // a suspended process
    EXPECT_EQ(grid.retrace(resumed), resumed);
    EXPECT_EQ(grid.resyncs(), 1u);
    const int64_t period = desktop::RETRACE_PERIOD_NUM_NS / desktop::RETRACE_PERIOD_DEN;
    const int64_t next = grid.retrace(resumed + 1000);
    EXPECT_GE(next, resumed + period);
    EXPECT_LE(next, resumed + period + 1);
}

TEST(RetraceGrid, AnUnpacedShowIsPresentedOncePerTick) {
    RetraceGrid grid(START_NS);
    // Key checks every 7 us for 10 s: one present per tick, never two.
    int presents = 0;
    int64_t lastPresent = 0;
    int64_t shortestGap = SECOND_NS;
    for (int64_t now = START_NS; now < START_NS + 10 * SECOND_NS; now += 7'000) {
        if (grid.keyCheck(now)) {
            if (presents > 0 && now - lastPresent < shortestGap) {
                shortestGap = now - lastPresent;
            }
            lastPresent = now;
            ++presents;
        }
    }
    EXPECT_NEAR(presents, 701, 1);
    EXPECT_GE(shortestGap, tick(1) - tick(0) - 7'000);
    EXPECT_EQ(grid.resyncs(), 0u);
}

TEST(RetraceGrid, AnUnpacedShowMissingTicksPresentsOnceAndCatchesUp) {
    RetraceGrid grid(START_NS);
    EXPECT_TRUE(grid.keyCheck(START_NS));
    // 1.9 periods later: one present, then nothing until the next tick.
    const int64_t now = START_NS + (tick(2) - START_NS) * 19 / 20;
    EXPECT_TRUE(grid.keyCheck(now));
    EXPECT_FALSE(grid.keyCheck(now + 1000));
    EXPECT_TRUE(grid.keyCheck(tick(2)));
    // A long stall: one present and a new grid.
    EXPECT_TRUE(grid.keyCheck(tick(2) + SECOND_NS));
    EXPECT_FALSE(grid.keyCheck(tick(2) + SECOND_NS + 1000));
    EXPECT_EQ(grid.resyncs(), 1u);
}

TEST(PictureRect, FourByThreeLetterboxedAndCentred) {
    struct Case {
        int width, height;
        bool integer;
        Rect expected;
    };
    const Case cases[] = {
        {960, 720, false, {0, 0, 960, 720}},
        {1200, 600, false, {200, 0, 800, 600}}, // pillarbox
        {640, 800, false, {0, 160, 640, 480}},  // letterbox
        {1920, 1080, false, {240, 0, 1440, 1080}},
        {321, 241, false, {0, 0, 321, 240}},
        {1000, 800, true, {20, 40, 960, 720}},    // 3 x (320 x 240)
        {1920, 1080, true, {320, 60, 1280, 960}}, // 4 x
        {639, 479, true, {159, 119, 320, 240}},   // 1 x
        {300, 200, true, {17, 0, 266, 200}},      // too small: plain fit
    };
    for (const Case& c : cases) {
        const Rect r = pictureRect(c.width, c.height, c.integer);
        EXPECT_EQ(r.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(r.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(r.w, c.expected.w) << c.width << "x" << c.height;
        EXPECT_EQ(r.h, c.expected.h) << c.width << "x" << c.height;
    }
}
