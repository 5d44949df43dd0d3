// The retrace grid, the pacing of the loop and the picture's place in the
// window, on simulated clocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/vga/picture_rect.h"
#include "platform/vga/recorder.h"
#include "platform/vga/textscreen.h"
#include "platform/windowed/interval_stats.h"
#include "platform/windowed/pacing.h"
#include "platform/windowed/pause_mark.h"
#include "platform/windowed/retrace_grid.h"
#include "platform/windowed/stats.h"
#include "platform/windowed/window_place.h"

using vga::pictureRect;
using vga::Rect;
using windowed::RetraceGrid;

namespace {
constexpr int64_t START_NS = 5'000'000'000;
constexpr int64_t SECOND_NS = 1'000'000'000;
// The exact tick k of a grid that started at START_NS.
int64_t tick(int64_t k) {
    return START_NS + k * windowed::RETRACE_PERIOD_NUM_NS / windowed::RETRACE_PERIOD_DEN;
}
} // namespace

TEST(RetraceGrid, PeriodIsThatOfTheVgaScan) {
    // 25.175 MHz dot clock, 800 dots x 449 lines.
    EXPECT_NEAR(windowed::RETRACE_RATE_HZ, 25'175'000.0 / (800 * 449), 1e-9);
    EXPECT_NEAR(windowed::RETRACE_RATE_HZ, 70.086, 0.001);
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
                static_cast<double>(frames) / windowed::RETRACE_RATE_HZ, 1e-6);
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
    const int64_t period = windowed::RETRACE_PERIOD_NUM_NS / windowed::RETRACE_PERIOD_DEN;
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

// The pause mark of fullscreen: two bars apart on a box, beside the picture
// where the black bars around it leave room, else inside it; wherever it is,
// over nothing but black on every screen of the show (the text screen with
// its hint, the fade-in, the loop), whatever the size.
TEST(PauseMark, TwoBarsOnABoxBesideThePictureOrOverWhatItLeavesBlack) {
    // The text screen with the hint, a frame of the fade-in, loop frames.
    class Screens : public vga::Recorder {
      public:
        Screens() : Recorder({}, 700) {}
        std::vector<vga::State> kept;

      protected:
        void takeFrame(uint64_t n, const vga::State& s, vga::FrameKind) override {
            if (n == 30 || n == 100 || n == 200 || n == 450 || n == 700) {
                kept.push_back(s);
            }
        }
    } screens;
    screens.run();
    ASSERT_EQ(screens.kept.size(), 5u);
    static uint8_t textPixels[vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT];
    const auto inside = [](const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.w > 0 && inner.h > 0 &&
               inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
    };
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    struct Case {
        int width, height;
        bool beside;
    };
    for (const Case c : {Case{1920, 1080, true},
                         {1280, 1024, false},
                         {320, 240, false},
                         {3840, 2160, true},
                         {640, 480, false},
                         {1024, 768, false},
                         {1366, 768, true},
                         {960, 720, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Rect output{0, 0, c.width, c.height};
        const Rect picture = pictureRect(c.width, c.height, false);
        const windowed::PauseMark mark = windowed::pauseMark(picture, c.width, c.height);
        EXPECT_TRUE(inside(mark.box, output));
        EXPECT_EQ(!overlap(mark.box, picture), c.beside);
        EXPECT_TRUE(inside(mark.bars[0], mark.box));
        EXPECT_TRUE(inside(mark.bars[1], mark.box));
        EXPECT_GT(mark.bars[1].x, mark.bars[0].x + mark.bars[0].w); // a gap between
        EXPECT_GE(mark.bars[0].h, 6);
        if (c.beside) {
            continue;
        }
        // The screen's pixels under the box: all of a black colour.
        for (const vga::State& s : screens.kept) {
            const bool text = s.mode != 0x13;
            const int w = text ? vga::TEXT_PIXEL_WIDTH : 320;
            const int h = text ? vga::TEXT_PIXEL_HEIGHT : 200;
            const uint8_t* pixels = s.vram;
            if (text) {
                vga::renderTextScreen(s, textPixels);
                pixels = textPixels;
            }
            const int x0 = (mark.box.x - picture.x) * w / picture.w;
            const int x1 = ((mark.box.x + mark.box.w - picture.x) * w + picture.w - 1) / picture.w;
            const int y0 = (mark.box.y - picture.y) * h / picture.h;
            const int y1 = ((mark.box.y + mark.box.h - picture.y) * h + picture.h - 1) / picture.h;
            int lit = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* rgb = s.dac + pixels[y * w + x] * 3;
                    lit += (rgb[0] | rgb[1] | rgb[2]) != 0;
                }
            }
            EXPECT_EQ(lit, 0) << "the mark covers what the screen shows (mode " << int{s.mode}
                              << ")";
        }
    }
}

TEST(RetraceGrid, TicksStayExactOnAClockThatHasRunForCenturies) {
    // Each tick follows from the one before, never from a count since the
    // start times the period (which overflowed after 106 days): on a clock
    // reading 2^62 ns (146 years) the ticks are exact, and a run of ten
    // million ticks (40 hours) keeps them so, as 128-bit arithmetic says.
    const int64_t start = int64_t{1} << 62;
    RetraceGrid grid(start);
    int64_t now = start;
    for (int64_t k = 0; k < 10'000'000; ++k) {
        const __int128 exact = start + static_cast<__int128>(k) * windowed::RETRACE_PERIOD_NUM_NS /
                                           windowed::RETRACE_PERIOD_DEN;
        const int64_t at = grid.retrace(now);
        if (k % 100'000 == 0 || k < 2000) {
            ASSERT_EQ(static_cast<__int128>(at), exact) << k;
        }
        now = at + 1'000'000;
    }
    EXPECT_EQ(grid.resyncs(), 0u);
}

// A front end's clock, sleep and present, simulated: time moves only when
// the pacing sleeps or a test says that work took time.
class SimulatedHost : public windowed::FrameHost {
  public:
    int64_t now = START_NS;
    int64_t presentCost_ns = 0;
    std::vector<int64_t> presents;
    int sleeps = 0;
    std::function<void()> onPresent;

    int64_t now_ns() override { return now; }
    void sleepUntil_ns(int64_t deadline) override {
        ++sleeps;
        now = deadline > now ? deadline : now;
    }
    void present() override {
        presents.push_back(now);
        now += presentCost_ns;
        if (onPresent) {
            onPresent();
        }
    }
};

namespace {

// Runs unpaced loop frames at `level` for `seconds` of simulated time, each
// frame's own work taking work_ns; returns the frames.
int64_t runLoop(windowed::Pacing& pacing, SimulatedHost& host, uint8_t level, int64_t seconds,
                int64_t work_ns) {
    int64_t frames = 0;
    const int64_t end = host.now + seconds * SECOND_NS;
    while (host.now < end) {
        host.now += work_ns;
        pacing.frame(host, vga::FrameKind::KeyCheck, level);
        ++frames;
    }
    return frames;
}

// How long after a tick of the grid from `origin` the latest present came.
int64_t latestAfterTick(const std::vector<int64_t>& presents, int64_t origin) {
    int64_t latest = 0;
    for (const int64_t t : presents) {
        // The tick at or before t: k = floor((t - origin) / period), and
        // tick k is origin + floor(k x period); one back if that is after t.
        __int128 k = static_cast<__int128>(t - origin) * windowed::RETRACE_PERIOD_DEN /
                     windowed::RETRACE_PERIOD_NUM_NS;
        auto tickAt = [&](__int128 i) {
            return origin + static_cast<int64_t>(i * windowed::RETRACE_PERIOD_NUM_NS /
                                                 windowed::RETRACE_PERIOD_DEN);
        };
        while (tickAt(k + 1) <= t) {
            ++k;
        }
        latest = std::max(latest, t - tickAt(k));
    }
    return latest;
}

} // namespace

TEST(Pacing, TheUnpacedLoopRunsAtThePeriodRateAsleepBetweenFrames) {
    const struct {
        uint8_t level;
        uint64_t rate_mfps;
    } cases[] = {{0, windowed::PERIOD_RATE_LEVEL0_MFPS}, {1, windowed::PERIOD_RATE_LEVEL1_MFPS}};
    for (const auto& c : cases) {
        SimulatedHost host;
        host.now = START_NS - 1'000'000; // the first frame before the first tick
        windowed::Pacing pacing(windowed::LoopSpeed{}, START_NS);
        const int64_t frames = runLoop(pacing, host, c.level, 10, 20'000);
        // Ten seconds at the rate, frames evenly spread, presents on the ticks.
        EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(c.rate_mfps) / 100, 1.5)
            << int{c.level};
        EXPECT_NEAR(static_cast<double>(host.presents.size()), 700.86, 1.5);
        // On the tick, or as late as a frame's work when the tick came
        // during it.
        EXPECT_LE(latestAfterTick(host.presents, START_NS), 20'000);
        EXPECT_GE(host.sleeps, frames - 1); // asleep between them, not spinning
        EXPECT_EQ(pacing.resyncs(), 0u);
    }
}

TEST(Pacing, SpeedSetsTheRateAndMaxRunsUnthrottled) {
    windowed::LoopSpeed speed;
    ASSERT_TRUE(windowed::parseSpeed("35.5", speed));
    {
        SimulatedHost host;
        windowed::Pacing pacing(speed, START_NS);
        // Slower than the retrace: each frame is presented on two ticks or so.
        EXPECT_NEAR(static_cast<double>(runLoop(pacing, host, 1, 10, 20'000)), 355, 1.5);
        EXPECT_NEAR(static_cast<double>(host.presents.size()), 700.86, 1.5);
    }
    ASSERT_TRUE(windowed::parseSpeed("max", speed));
    SimulatedHost host;
    windowed::Pacing pacing(speed, START_NS);
    EXPECT_EQ(runLoop(pacing, host, 1, 1, 20'000), 50'000);
    EXPECT_EQ(host.sleeps, 0);
    EXPECT_NEAR(static_cast<double>(host.presents.size()), 70.086, 1.5);
}

TEST(Pacing, ALateOrStalledLoopGoesOnFromNowInsteadOfRacing) {
    SimulatedHost host;
    windowed::Pacing pacing(windowed::LoopSpeed{}, START_NS);
    runLoop(pacing, host, 1, 1, 20'000);
    // Presents that cost 3 ms: the rate still holds, nothing lost.
    host.presentCost_ns = 3'000'000;
    const int64_t frames = runLoop(pacing, host, 1, 10, 20'000);
    EXPECT_NEAR(static_cast<double>(frames), 1402.8, 2);
    EXPECT_EQ(pacing.resyncs(), 0u);
    // A stopped process: one resync, then the rate from there.
    host.presentCost_ns = 0;
    host.now += 2 * SECOND_NS;
    const int64_t after = runLoop(pacing, host, 1, 10, 20'000);
    EXPECT_NEAR(static_cast<double>(after), 1402.8, 2);
    EXPECT_GE(pacing.resyncs(), 1u);
    EXPECT_LE(pacing.resyncs(), 2u); // the loop's rate, and the grid
}

TEST(Pacing, RetraceFramesArePresentedOnTheGridAtEveryLevel) {
    SimulatedHost host;
    windowed::Pacing pacing(windowed::LoopSpeed{}, START_NS);
    host.now = START_NS - 3'000'000; // the first frame before the first tick
    for (int k = 0; k < 700; ++k) {
        host.now += 2'000'000;
        pacing.frame(host, vga::FrameKind::Retrace, static_cast<uint8_t>(k % 4));
    }
    ASSERT_EQ(host.presents.size(), 700u);
    for (size_t k = 0; k < host.presents.size(); ++k) {
        ASSERT_EQ(host.presents[k], tick(static_cast<int64_t>(k))) << k;
    }
}

TEST(Pacing, AHeldFrameIsPresentedOnceATickUntilReleased) {
    SimulatedHost host;
    windowed::Pacing pacing(windowed::LoopSpeed{}, START_NS);
    windowed::PauseControl pause;
    pause.pauseKey();
    int ticks = 0;
    host.onPresent = [&] {
        if (++ticks == 140) {
            pause.otherKey(); // two seconds later, a key
        }
    };
    pacing.hold(host, pause);
    EXPECT_EQ(ticks, 140);
    EXPECT_EQ(latestAfterTick(host.presents, START_NS), 0);
    EXPECT_EQ(host.presents.back(), tick(139));
    // Released, the loop starts its rate afresh: no resync, no race.
    host.onPresent = nullptr;
    host.presents.clear();
    const int64_t frames = runLoop(pacing, host, 1, 1, 20'000);
    EXPECT_NEAR(static_cast<double>(frames), 140.28, 1.5);
    EXPECT_EQ(pacing.resyncs(), 0u);
}

TEST(Pacing, SpeedValues) {
    const struct {
        const char* text;
        bool ok;
        uint64_t rate_mfps;
    } cases[] = {
        {"max", true, 0},          {"1", true, 1000},
        {"140.28", true, 140'280}, {"0.5", false, 0},
        {"0", false, 0},           {"10000000", true, 10'000'000'000},
        {"10000001", false, 0},    {"99999999999999999999", false, 0},
        {"1.2345", false, 0},      {"12.", false, 0},
        {".5", false, 0},          {"", false, 0},
        {"-5", false, 0},          {"5x", false, 0},
        {"MAX", false, 0},
    };
    for (const auto& c : cases) {
        windowed::LoopSpeed speed;
        EXPECT_EQ(windowed::parseSpeed(c.text, speed), c.ok) << c.text;
        if (c.ok && c.rate_mfps != 0) {
            EXPECT_FALSE(speed.unlimited) << c.text;
            EXPECT_EQ(speed.rate_mfps[0], c.rate_mfps) << c.text;
            EXPECT_EQ(speed.rate_mfps[1], c.rate_mfps) << c.text;
        }
    }
}

TEST(IntervalStats, AFixedSizeSummaryAgreesWithTheWholeList) {
    windowed::IntervalStats stats;
    std::vector<int64_t> all;
    uint32_t seed = 12345;
    for (int i = 0; i < 200'000; ++i) {
        seed = seed * 1'103'515'245u + 12'345u;
        // Mostly about one retrace period, now and then a long stall.
        const int64_t v = i % 997 == 0 ? 80'000'000 + (seed >> 8) % 1000
                                       : 14'000'000 + static_cast<int64_t>((seed >> 8) % 600'000);
        stats.add(v);
        all.push_back(v);
    }
    std::sort(all.begin(), all.end());
    double mean = 0;
    for (const int64_t v : all) {
        mean += static_cast<double>(v);
    }
    mean /= static_cast<double>(all.size());
    double var = 0;
    for (const int64_t v : all) {
        var += (static_cast<double>(v) - mean) * (static_cast<double>(v) - mean);
    }
    EXPECT_EQ(stats.count(), all.size());
    EXPECT_NEAR(stats.mean_ns(), mean, 1);
    EXPECT_NEAR(stats.sd_ns(), std::sqrt(var / static_cast<double>(all.size())), 1);
    EXPECT_EQ(stats.min_ns(), all.front());
    EXPECT_EQ(stats.max_ns(), all.back());
    for (const double q : {0.01, 0.1, 0.5, 0.9, 0.99}) {
        const int64_t want = all[static_cast<size_t>(q * static_cast<double>(all.size() - 1))];
        EXPECT_NEAR(static_cast<double>(stats.quantile_ns(q)), static_cast<double>(want),
                    static_cast<double>(windowed::IntervalStats::BIN_NS))
            << q;
    }
}

// --stats: the unpaced loop's rate counts the unpaced stretches only. Level 1
// at 200 frames a second for 2 s, level 3 (paced, 70 a second) for 10 s, then
// level 1 at 100 a second for 2 s: 600 intervals in 4 s, 150 a second,
// whatever the length of the paced stretch between.
TEST(RunStats, TheUnpacedRateLeavesOutThePacedStretchBetween) {
    windowed::RunStats stats;
    int64_t now = START_NS;
    const auto frames = [&](vga::FrameKind kind, int count, int64_t step_ns) {
        for (int i = 0; i < count; ++i) {
            stats.frame(kind, now);
            now += step_ns;
        }
    };
    frames(vga::FrameKind::Retrace, 100, SECOND_NS / 70);
    EXPECT_EQ(stats.unpacedRate(), 0.0);
    frames(vga::FrameKind::KeyCheck, 401, SECOND_NS / 200);
    frames(vga::FrameKind::Retrace, 700, SECOND_NS / 70);
    frames(vga::FrameKind::KeyCheck, 201, SECOND_NS / 100);
    EXPECT_EQ(stats.loopFrames, 602u);
    EXPECT_EQ(stats.unpacedIntervals, 600u);
    EXPECT_NEAR(static_cast<double>(stats.unpaced_ns) / 1e9, 4.0, 1e-6);
    EXPECT_NEAR(stats.unpacedRate(), 150.0, 1e-3);
}

// A window opens whole in the work area, its frame too, whatever the scale:
// 320s x 240s where that fits, else the largest 4:3 client that does.
TEST(OpeningWindow, WholeInTheWorkAreaWhateverTheScale) {
    const windowed::Border frame{4, 32, 4, 4};
    struct Case {
        int scale;
        Rect work;
        Rect client;
    };
    const Case cases[] = {
        {2, {0, 0, 1920, 1080}, {640, 314, 640, 480}},
        {3, {0, 0, 1280, 1024}, {160, 166, 960, 720}},
        {5, {0, 0, 1920, 1080}, {264, 32, 1392, 1044}},
        {16, {0, 0, 1920, 1080}, {264, 32, 1392, 1044}},
        {16, {0, 40, 1024, 728}, {51, 72, 922, 692}}, // a panel above
        {1, {0, 0, 300, 200}, {4, 32, 320, 240}},     // too small for any
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " in " + std::to_string(c.work.w) + "x" +
                     std::to_string(c.work.h));
        const Rect r = windowed::openingWindow(c.scale, c.work, frame);
        EXPECT_EQ(r.x, c.client.x);
        EXPECT_EQ(r.y, c.client.y);
        EXPECT_EQ(r.w, c.client.w);
        EXPECT_EQ(r.h, c.client.h);
        EXPECT_LE(std::abs(r.w * 3 - r.h * 4), 3) << "4:3";
        if (c.work.w >= 328 && c.work.h >= 276) {
            EXPECT_GE(r.x - frame.left, c.work.x);
            EXPECT_GE(r.y - frame.top, c.work.y);
            EXPECT_LE(r.x + r.w + frame.right, c.work.x + c.work.w);
            EXPECT_LE(r.y + r.h + frame.bottom, c.work.y + c.work.h);
        }
    }
}
