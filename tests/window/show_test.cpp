// The window in the running show, frame by frame from the recorder: loop
// frame n is recorded frame 128 + n.
#include <gtest/gtest.h>

#include "support/capture.h"
#include "window_support.h"

using namespace window_test;
using testing_support::runShowHeadless;
using testing_support::ShowRun;

namespace {

constexpr uint32_t LOOP_START = 128; // recorded frames before loop frame 1
constexpr uint8_t ENTER = 13;
constexpr uint8_t ESCAPE = 27;

Bytes windowInLoopFrame(const ShowRun& run, uint32_t n) {
    const auto& frame = run.frames.at(LOOP_START + n - 1);
    EXPECT_EQ(frame.number, LOOP_START + n);
    return windowRowsOf(frame.screen.data());
}

TEST(WindowInTheShow, FirstTwoTransitionsWithoutKeys) {
    const ShowRun run = runShowHeadless({{LOOP_START + 200, ESCAPE}});
    ASSERT_EQ(run.frames.size(), 128u + 200u + 64u);
    // After the run the engine still holds the background and the metrics.
    const Bytes background = savedBackgroundRows();
    const Bytes page0 = drawnPage(0);
    const Bytes page1 = drawnPage(1);
    for (uint32_t n = 1; n <= 200; ++n) {
        Bytes expected;
        if (n <= 20) {
            expected = background; // the picture, then record 1 over the empty page
        } else if (n <= 30) {
            expected = composed(background, page0, mapOf(1, uint8_t(30 - n)).data());
        } else if (n <= 158) {
            expected = composed(background, page0, identityMap().data());
        } else if (n <= 178) {
            const Bytes& page = n <= 168 ? page0 : page1;
            expected = composed(background, page, mapOf(2, uint8_t(178 - n)).data());
        } else {
            expected = composed(background, page1, identityMap().data());
        }
        ASSERT_EQ(windowInLoopFrame(run, n), expected) << "loop frame " << n;
    }
    // Page 0 first shows in frame 21, in window row 0 only (row 18 shows
    // page row 19, which is blank).
    EXPECT_EQ(windowInLoopFrame(run, 20), background);
    const Bytes first = windowInLoopFrame(run, 21);
    EXPECT_NE(Bytes(first.begin(), first.begin() + WIDTH),
              Bytes(background.begin(), background.begin() + WIDTH));
    EXPECT_EQ(Bytes(first.begin() + WIDTH, first.end()),
              Bytes(background.begin() + WIDTH, background.end()));
    EXPECT_NE(windowInLoopFrame(run, 30), windowInLoopFrame(run, 29));
    EXPECT_EQ(windowInLoopFrame(run, 158), windowInLoopFrame(run, 31));
    EXPECT_NE(windowInLoopFrame(run, 159), windowInLoopFrame(run, 158));
}

TEST(WindowInTheShow, TheDetailLevelDoesNotChangeTheWindow) {
    const ShowRun standard = runShowHeadless({{LOOP_START + 400, ESCAPE}});
    for (uint8_t level : {'1', '2', '3'}) {
        const ShowRun other = runShowHeadless({{0, level}, {LOOP_START + 400, ESCAPE}});
        ASSERT_EQ(other.frames.size(), standard.frames.size()) << "key " << level;
        for (uint32_t n = 1; n <= 400; ++n) {
            ASSERT_EQ(windowInLoopFrame(other, n), windowInLoopFrame(standard, n))
                << "key " << level << " loop frame " << n;
        }
    }
}

TEST(WindowInTheShow, EnterDuringARestBringsTheNextPageSooner) {
    // Enter read at the end of loop frame 50: record 2 starts in frame 55
    // and shows its first map (map 19, the old page 0) in frame 56.
    const ShowRun run = runShowHeadless({{LOOP_START + 50, ENTER}, {LOOP_START + 80, ESCAPE}});
    const Bytes background = savedBackgroundRows();
    const Bytes page0 = drawnPage(0);
    const Bytes page1 = drawnPage(1);
    for (uint32_t n = 31; n <= 80; ++n) {
        Bytes expected;
        if (n <= 55) {
            expected = composed(background, page0, identityMap().data());
        } else if (n <= 75) {
            const Bytes& page = n <= 65 ? page0 : page1;
            expected = composed(background, page, mapOf(2, uint8_t(75 - n)).data());
        } else {
            expected = composed(background, page1, identityMap().data());
        }
        ASSERT_EQ(windowInLoopFrame(run, n), expected) << "loop frame " << n;
    }
}

TEST(WindowInTheShow, EnterInEveryFrameKeepsThePictureInTheWindow) {
    std::vector<vga::KeyPress> keys;
    for (uint32_t n = 1; n <= 300; ++n) {
        keys.push_back({LOOP_START + n, ENTER});
    }
    keys.push_back({LOOP_START + 300, ESCAPE});
    const ShowRun run = runShowHeadless(keys);
    ASSERT_EQ(run.frames.size(), 128u + 301u + 64u);
    const Bytes background = savedBackgroundRows();
    for (uint32_t n = 1; n <= 301; ++n) {
        ASSERT_EQ(windowInLoopFrame(run, n), background) << "loop frame " << n;
    }
    EXPECT_EQ(messageIndex, 0);
}

TEST(WindowInTheShow, AKeyThatEndsTheShowMidTransitionFreezesTheWindow) {
    // Loop frame 25 shows map 5 of record 1 with page 0; the exit fade follows.
    const ShowRun run = runShowHeadless({{LOOP_START + 25, ESCAPE}});
    ASSERT_EQ(run.frames.size(), 128u + 25u + 64u);
    const Bytes last = windowInLoopFrame(run, 25);
    EXPECT_EQ(last, composed(savedBackgroundRows(), drawnPage(0), mapOf(1, 5).data()));
    EXPECT_NE(last, savedBackgroundRows()); // half of page 0 shows
    for (uint32_t f = LOOP_START + 25; f < run.frames.size(); ++f) {
        ASSERT_EQ(windowRowsOf(run.frames[f].screen.data()), last) << "recorded frame " << f + 1;
    }
    EXPECT_EQ(windowStep, 5);
}

} // namespace
