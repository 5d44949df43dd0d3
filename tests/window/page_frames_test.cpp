// The maker's "start at this page" frames: from the frame pageShowsFrame gives
// the window is composed from entry k's page (the transition's map of that
// frame over the background; some maps show no page row yet); in the frame
// before it still shows the page before it.
#include <gtest/gtest.h>

#include "tools/maker/page_frames.h"
#include "window_support.h"

using namespace window_test;

namespace {

TEST(PageFrames, EachEntryFirstShowsInItsFrame) {
    resetShow();
    loadFontMetrics();
    for (int n = 0; n < WINDOW_BYTES; ++n) {
        savedBackground[n] = static_cast<uint8_t>(146 + (n * 7 + n / 320) % 60);
    }
    std::memset(pageBuffer, 0, PAGE_BUFFER_BYTES);
    std::memset(videoMemory(), 0xEE, 320 * 200);
    const Bytes background = savedBackgroundRows();

    EXPECT_EQ(maker::pageShowsFrame(0), 128u + 21u);
    EXPECT_EQ(maker::pageShowsFrame(1), 128u + 158u + 10u + 1u);
    uint32_t loopFrame = 0;
    uint32_t before = 0;
    for (uint8_t k = 0; k < MESSAGE_COUNT; ++k) {
        const uint32_t shows = maker::pageShowsFrame(k) - maker::FRAMES_BEFORE_LOOP;
        ASSERT_GT(shows, before) << "entry " << int(k);
        before = shows;
        while (loopFrame + 1 < shows) {
            ++loopFrame;
            windowFrame();
        }
        // Rendered in the frame before, not yet shown.
        EXPECT_EQ(messageIndex, (k + 1) % MESSAGE_COUNT) << "entry " << int(k);
        if (k > 0) {
            EXPECT_EQ(screenWindow(), composed(background, drawnPage(uint8_t(k - 1)),
                                               mapOf(transitionIndex, windowStep).data()))
                << "entry " << int(k);
        } else {
            EXPECT_EQ(screenWindow(), background);
        }
        ++loopFrame;
        windowFrame();
        const uint8_t number = static_cast<uint8_t>((k + 1) % TRANSITION_COUNT);
        const Bytes shown = composed(background, drawnPage(k), mapOf(number, windowStep).data());
        EXPECT_EQ(screenWindow(), shown) << "entry " << int(k);
    }
}

} // namespace
