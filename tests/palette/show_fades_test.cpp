// The three fades and the colour cycle as the headless show runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "palette/fader.h"
#include "resources/picture.h"
#include "support/capture.h"

using testing_support::runShowHeadless;

namespace {

// Frame numbers of the headless show: 1-64 text fade, 65-128 fade-in, loop
// frame n is 128 + n. A frame is taken at the retrace inside an upload, so it
// shows the colours of the upload before.
constexpr uint32_t LOOP = 128;

const uint8_t* pictureColours() {
    return PictureResource + PICTURE_PALETTE_OFFSET;
}

TEST(ShowFades, PictureFadesInWithTheHighlightColoursBlack) {
    const auto run = runShowHeadless({{LOOP + 1, 27}});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.frames.size(), LOOP + 1);
    // Every colour is black when the fade-in begins, after the mode switch.
    EXPECT_TRUE(std::all_of(run.frames[64].dac.begin(), run.frames[64].dac.end(),
                            [](uint8_t v) { return v == 0; }));
    for (uint32_t frame = 66; frame <= LOOP + 1; ++frame) {
        const auto& dac = run.frames[frame - 1].dac;
        const int step = static_cast<int>(frame - 65);
        for (int i = 0; i < 768; ++i) {
            const int expected = (i >= 384 && i < 432) ? 0 : pictureColours()[i] * step / 64;
            ASSERT_EQ(dac[i], expected) << "component " << i << " after fade-in step " << step;
        }
    }
}

TEST(ShowFades, ExitInTheMiddleOfAGlideFadesTheColoursOnScreenToBlack) {
    // The key typed after loop frame 32 ends the loop after tick 32.
    const auto run = runShowHeadless({{LOOP + 32, 'q'}});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.frames.size(), LOOP + 32 + 64);
    const auto& start = run.frames[LOOP + 32].dac; // the first exit frame: after tick 32
    EXPECT_EQ(start[129 * 3], 30);
    EXPECT_EQ(start[144 * 3], 33);
    EXPECT_EQ(start[144 * 3 + 1], 22);
    EXPECT_EQ(start[144 * 3 + 2], 32);
    for (uint32_t k = 1; k <= 64; ++k) {
        const auto& dac = run.frames[LOOP + 32 + k - 1].dac; // after exit step k - 1
        const int done = static_cast<int>(k - 1);
        for (int i = 0; i < 768; ++i) {
            const int c = start[i];
            ASSERT_EQ(dac[i], c - c * done / 64) << "component " << i << ", exit step " << done;
        }
    }
    // The 64th step is the last upload before text mode: black, every
    // accumulator back at 0.
    EXPECT_TRUE(std::all_of(std::begin(currentPalette.rgb), std::end(currentPalette.rgb),
                            [](uint8_t v) { return v == 0; }));
    EXPECT_TRUE(
        std::all_of(std::begin(fadeAccum), std::end(fadeAccum), [](uint8_t v) { return v == 0; }));
    size_t uploads = 0;
    bool exiting = false;
    for (const auto& line : run.trace) {
        if (line.find("key read") != std::string::npos) {
            exiting = true;
        } else if (exiting && line.find("dac upload 256") != std::string::npos) {
            ++uploads;
        }
    }
    EXPECT_EQ(uploads, 64u);
}

TEST(ShowFades, LevelKeysPauseAndResumeTheCycle) {
    // "2" after loop frame 20 (read after tick 20), "4" 30 frames later.
    const auto paused = runShowHeadless({{LOOP + 20, '2'}, {LOOP + 50, '4'}, {LOOP + 200, 'q'}});
    const auto straight = runShowHeadless({{LOOP + 200, 'q'}});
    ASSERT_EQ(paused.exitCode, 0);
    // While paused the DAC holds the colours of tick 20.
    for (uint32_t f = LOOP + 21; f <= LOOP + 50; ++f) {
        ASSERT_EQ(paused.frames[f - 1].dac, straight.frames[LOOP + 20].dac) << "frame " << f;
    }
    // Resumed, tick 21 comes in loop frame 51: the paused run is 30 frames behind.
    for (uint32_t f = LOOP + 52; f <= LOOP + 150; ++f) {
        ASSERT_EQ(paused.frames[f - 1].dac, straight.frames[f - 1 - 30].dac) << "frame " << f;
    }
}

} // namespace
