// The window's state machine and composition, driven frame by frame as the
// frame loop drives it: windowFrame, then at most one key.
#include <gtest/gtest.h>

#include <algorithm>

#include "window_support.h"

using namespace window_test;

namespace {

constexpr uint8_t ENTER = 13;

class Window : public ::testing::Test {
  protected:
    void SetUp() override {
        resetShow();
        loadFontMetrics();
        // A background with no zero byte, so that every written byte shows.
        for (int n = 0; n < WINDOW_BYTES; ++n) {
            savedBackground[n] = static_cast<uint8_t>(146 + (n * 7 + n / 320) % 60);
        }
        std::memset(pageBuffer, 0, PAGE_BUFFER_BYTES);
        std::memset(videoMemory(), SENTINEL, 320 * 200);
        background = savedBackgroundRows();
    }

    // One frame of the loop; true for an Enter at its end.
    void frame(bool enter = false) {
        ++loopFrame;
        windowFrame();
        if (enter) {
            applyKey(ENTER);
        }
    }

    // Runs frames until a transition starts (windowStep leaves 0); returns
    // the frame it started in.
    int runToNextStart(int limit = 5000) {
        while (loopFrame < limit) {
            const bool resting = windowStep == 0;
            frame();
            if (resting && windowStep != 0) {
                return loopFrame;
            }
        }
        return -1;
    }

    static constexpr uint8_t SENTINEL = 0xEE;
    int loopFrame = 0;
    Bytes background;
};

TEST_F(Window, TimelineOfTheFirstTransitions) {
    const Bytes untouched(WINDOW_BYTES, SENTINEL);
    for (int n = 1; n <= 9; ++n) {
        frame();
        EXPECT_EQ(windowStep, 0) << "frame " << n;
        EXPECT_EQ(windowIdle, 10 - n) << "frame " << n;
    }
    frame(); // 10: record 1 starts, nothing drawn
    EXPECT_EQ(windowStep, 20);
    EXPECT_EQ(windowIdle, 128);
    EXPECT_EQ(transitionIndex, 1);
    EXPECT_EQ(screenWindow(), untouched);

    for (int n = 11; n <= 20; ++n) {
        EXPECT_EQ(messageIndex, 0) << "frame " << n;
        frame();
        EXPECT_EQ(screenWindow(), background) << "frame " << n;
    }
    EXPECT_EQ(messageIndex, 1); // page 0 rendered in frame 20
    const Bytes page0 = drawnPage(0);
    EXPECT_EQ(Bytes(pageBuffer, pageBuffer + PAGE_BYTES), page0);

    for (int n = 21; n <= 30; ++n) {
        frame();
        EXPECT_EQ(screenWindow(), composed(background, page0, mapOf(1, uint8_t(30 - n)).data()))
            << "frame " << n;
        EXPECT_EQ(windowIdle, 128) << "frame " << n;
    }
    // Frame 21 shows page rows 1 and 19 in window rows 0 and 18 only.
    EXPECT_EQ(mapOf(1, 9), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 19}));
    EXPECT_EQ(windowStep, 0);
    EXPECT_EQ(transitionIndex, 2);
    const Bytes atRest = composed(background, page0, identityMap().data());
    EXPECT_EQ(screenWindow(), atRest);

    // The rest draws nothing: the window keeps what map 0 left.
    std::memset(windowStrip, 0, WINDOW_BYTES);
    for (int n = 31; n <= 157; ++n) {
        frame();
        EXPECT_EQ(windowStep, 0) << "frame " << n;
        EXPECT_EQ(windowIdle, 128 - (n - 30)) << "frame " << n;
    }
    EXPECT_EQ(screenWindow(), atRest);
    EXPECT_EQ(Bytes(windowStrip, windowStrip + WINDOW_BYTES), Bytes(WINDOW_BYTES, 0));
    frame(); // 158: record 2 starts
    EXPECT_EQ(windowStep, 20);
    for (int n = 159; n <= 178; ++n) {
        frame();
        EXPECT_EQ(messageIndex, n >= 168 ? 2 : 1) << "frame " << n;
    }
    EXPECT_EQ(transitionIndex, 3);
}

TEST_F(Window, TransitionsStartStepsPlus128FramesApartAndACycleTakes1213) {
    std::vector<int> starts;
    for (int t = 0; t <= 16; ++t) {
        starts.push_back(runToNextStart());
    }
    EXPECT_EQ(starts[0], 10);
    EXPECT_EQ(starts[1], 158);
    for (int t = 0; t < 16; ++t) {
        const uint8_t number = static_cast<uint8_t>((t + 1) % 8);
        EXPECT_EQ(starts[t + 1] - starts[t], steps(number) + 128) << "transition " << t;
    }
    EXPECT_EQ(starts[8] - starts[0], 1213);
    EXPECT_EQ(starts[16] - starts[8], 1213);
}

TEST_F(Window, EveryTransitionShowsItsMapsDownToNoughtAndSwitchesPageOnTime) {
    // Transition t uses record (t + 1) mod 8 and brings in entry t mod 30.
    Bytes oldPage(PAGE_BYTES, 0);
    for (int t = 0; t < 32; ++t) {
        const uint8_t number = static_cast<uint8_t>((t + 1) % 8);
        ASSERT_EQ(transitionIndex, number);
        runToNextStart();
        const Bytes newPage = drawnPage(static_cast<uint8_t>(t % 30));
        for (int k = steps(number) - 1; k >= 0; --k) {
            frame();
            const Bytes& shown = k >= switchStep(number) ? oldPage : newPage;
            ASSERT_EQ(screenWindow(), composed(background, shown, mapOf(number, uint8_t(k)).data()))
                << "transition " << t << " map " << k;
            ASSERT_EQ(messageIndex, (k > switchStep(number) ? t : t + 1) % 30)
                << "transition " << t << " map " << k;
        }
        oldPage = newPage;
    }
}

TEST_F(Window, ComposeLaysTheNonZeroPageBytesOverTheBackground) {
    for (int n = 0; n < PAGE_BYTES; ++n) {
        pageBuffer[n] = n % 3 == 0 ? 0 : static_cast<uint8_t>(n % 251 + 1);
    }
    const Bytes page(pageBuffer, pageBuffer + PAGE_BYTES);
    const Bytes map = {0, 1, 19, 5, 5, 0, 7, 18, 2, 3, 4, 9, 9, 9, 12, 0, 16, 17, 1};
    composeWindow(map.data());
    EXPECT_EQ(screenWindow(), composed(background, page, map.data()));
    EXPECT_EQ(Bytes(windowStrip, windowStrip + WINDOW_BYTES), screenWindow());
    // Nothing outside screen rows 64-82.
    const uint8_t* screen = videoMemory();
    for (int n = 0; n < 320 * 200; ++n) {
        if (n < 64 * 320 || n >= 83 * 320) {
            ASSERT_EQ(screen[n], SENTINEL) << "byte " << n;
        }
    }
}

TEST_F(Window, PageRowNineteenShowsOnlyTheBackground) {
    const Bytes nineteen(WINDOW_ROWS, 19);
    for (int e = 0; e < MESSAGE_COUNT; ++e) {
        renderPage();
        composeWindow(nineteen.data());
        ASSERT_EQ(screenWindow(), background) << "entry " << e;
    }
}

TEST_F(Window, TheTopRowOfTheGlyphsNeverShows) {
    // At rest window row i shows page row i + 1: page 24's apostrophe, the
    // only ink in a page's row 0, is drawn into the buffer but never shown.
    messageIndex = 24;
    renderPage();
    ASSERT_TRUE(std::any_of(pageBuffer, pageBuffer + WIDTH, [](uint8_t v) { return v != 0; }));
    composeWindow(identityMap().data());
    Bytes expected = background;
    for (int i = 0; i < WINDOW_ROWS; ++i) {
        for (int c = 0; c < WIDTH; ++c) {
            const uint8_t v = pageBuffer[(i + 1) * WIDTH + c];
            if (v != 0) {
                expected[i * WIDTH + c] = v;
            }
        }
    }
    EXPECT_EQ(screenWindow(), expected);
}

TEST_F(Window, TheBlankPagesEmptyTheWindowAndTheSecondShowsOnlyTheBackground) {
    // Transitions 22 and 23 bring the blank entries 22 and 23; Enter after
    // each transition keeps the rests short.
    for (int t = 0; t < 22; ++t) {
        runToNextStart();
        while (windowStep != 0) {
            frame();
        }
        applyKey(ENTER);
    }
    runToNextStart(); // transition 22 takes page 21 away
    while (windowStep != 0) {
        frame();
    }
    EXPECT_EQ(screenWindow(), background);
    applyKey(ENTER);
    runToNextStart(); // transition 23: nothing to take away, nothing to bring
    EXPECT_EQ(messageIndex, 23);
    while (windowStep != 0) {
        frame();
        ASSERT_EQ(screenWindow(), background) << "frame " << loopFrame;
    }
    EXPECT_EQ(messageIndex, 24);
}

TEST_F(Window, EnterDuringARestStartsTheNextTransitionFiveFramesLater) {
    const struct {
        int keyFrame; // Enter read at the end of this frame
        int start;
    } cases[] = {
        {1, 6},   // 9 frames were left: shorter
        {7, 12},  // 3 frames were left: the count starts again at 5
        {9, 14},  // 1 frame was left
        {50, 55}, // in the rest after the first transition
        {31, 36}, // in the first frame of that rest
    };
    for (const auto& c : cases) {
        SetUp();
        loopFrame = 0;
        int start = -1;
        while (loopFrame < 400 && start < 0) {
            const bool resting = windowStep == 0;
            frame(loopFrame + 1 == c.keyFrame);
            if (resting && windowStep != 0 && loopFrame >= c.keyFrame) {
                start = loopFrame;
            }
        }
        EXPECT_EQ(start, c.start) << "Enter in frame " << c.keyFrame;
        frame(); // the first map shows in the sixth frame after the key
        EXPECT_NE(windowStep, 0);
        EXPECT_EQ(windowStep, steps(uint8_t(transitionIndex)) - 1);
    }
}

TEST_F(Window, EnterDuringATransitionOnlyShortensTheRestAfterIt) {
    std::vector<Bytes> plain;
    for (int n = 1; n <= 30; ++n) {
        frame();
        plain.push_back(screenWindow());
    }
    SetUp();
    loopFrame = 0;
    for (int n = 1; n <= 30; ++n) {
        frame(n == 15 || n == 29);
        EXPECT_EQ(screenWindow(), plain[n - 1]) << "frame " << n;
        if (n >= 10) {
            EXPECT_EQ(windowStep, 30 - n) << "frame " << n;
        }
    }
    EXPECT_EQ(runToNextStart(), 35);
}

TEST_F(Window, EnterInEveryFrameKeepsTheWindowResting) {
    const Bytes untouched(WINDOW_BYTES, SENTINEL);
    for (int n = 1; n <= 2000; ++n) {
        frame(true);
        ASSERT_EQ(windowStep, 0) << "frame " << n;
        ASSERT_EQ(windowIdle, 5) << "frame " << n;
    }
    EXPECT_EQ(messageIndex, 0);
    EXPECT_EQ(screenWindow(), untouched);
}

TEST_F(Window, ResetBringsBackTheStartState) {
    for (int n = 0; n < 700; ++n) {
        frame(n % 50 == 0);
    }
    resetShow();
    EXPECT_EQ(windowStep, 0);
    EXPECT_EQ(windowIdle, 10);
    EXPECT_EQ(transitionIndex, 1);
    EXPECT_EQ(messageIndex, 0);
}

} // namespace
