// The show's phases, its frames and the hint, as a headless run records them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/vga/machine.h"
#include "shell/show.h"
#include "support/capture.h"
#include "support/trace.h"

using testing_support::expectedPacedTrace;
using testing_support::firstDifference;
using testing_support::phaseFrames;
using testing_support::runShowHeadless;

namespace {

constexpr uint32_t TEXT_FADE_FRAMES = 64;
constexpr uint32_t FADE_IN_FRAMES = 64;
constexpr uint32_t FIRST_LOOP_FRAME = TEXT_FADE_FRAMES + FADE_IN_FRAMES + 1; // 129
constexpr uint32_t EXIT_FADE_FRAMES = 64;

void expectTrace(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    const long at = firstDifference(actual, expected);
    if (at >= 0) {
        const auto line = [](const std::vector<std::string>& v, long i) {
            return i < static_cast<long>(v.size()) ? v[i] : std::string("(end of trace)");
        };
        ADD_FAILURE() << "traces differ at line " << at + 1 << ": expected \"" << line(expected, at)
                      << "\", got \"" << line(actual, at) << "\"";
    }
}

// The whole trace of the run the README shows: Escape typed after frame 200.
TEST(ShowSequence, PhasesInOrderWithTheirFrames) {
    const auto run = runShowHeadless({{200, 27}});
    EXPECT_EQ(run.exitCode, 0);

    std::vector<int> loopKeys(72, -1);
    loopKeys.back() = 27;
    expectTrace(run.trace, expectedPacedTrace(loopKeys));

    const auto phases = phaseFrames(run.trace);
    EXPECT_EQ(phases.textFade, TEXT_FADE_FRAMES);
    EXPECT_EQ(phases.fadeIn, FADE_IN_FRAMES);
    EXPECT_EQ(phases.loop, 72u);
    EXPECT_EQ(phases.exitFade, EXIT_FADE_FRAMES);
    ASSERT_EQ(run.frames.size(), 264u);
    EXPECT_EQ(run.trace.back(), "264 exit 0") << "no frame after the switch back to text mode";
}

TEST(ShowSequence, FramesAreNumberedFromOneInTheirModes) {
    const auto run = runShowHeadless({{200, 27}});
    ASSERT_EQ(run.frames.size(), 264u);
    uint8_t textDac[768];
    vga::standardDac(MODE_TEXT, textDac);
    for (size_t i = 0; i < run.frames.size(); ++i) {
        const auto& f = run.frames[i];
        ASSERT_EQ(f.number, i + 1);
        ASSERT_EQ(f.mode, f.number <= TEXT_FADE_FRAMES ? MODE_TEXT : MODE_13H) << f.number;
        ASSERT_EQ(f.kind, vga::FrameKind::Retrace) << f.number;
    }
    // Frame 1 is taken before the first upload of the text fade: the text
    // screen in the colours the DAC had at start.
    EXPECT_EQ(std::memcmp(run.frames[0].dac.data(), textDac, 768), 0);
}

// Detail level 0 from the second loop frame on: the loop never waits, and
// each loop frame is recorded at its key check instead.
TEST(ShowSequence, UnpacedLoopRecordsOneFramePerLoopFrameAtTheKeyCheck) {
    const auto run = runShowHeadless({{0, '1'}, {FIRST_LOOP_FRAME + 9, 27}});
    const auto phases = phaseFrames(run.trace);
    EXPECT_EQ(phases.textFade, TEXT_FADE_FRAMES);
    EXPECT_EQ(phases.fadeIn, FADE_IN_FRAMES);
    EXPECT_EQ(phases.loop, 10u);
    EXPECT_EQ(phases.exitFade, EXIT_FADE_FRAMES);
    ASSERT_EQ(run.frames.size(), 64u + 64u + 10u + 64u);
    EXPECT_EQ(run.frames[FIRST_LOOP_FRAME - 1].kind, vga::FrameKind::Retrace)
        << "the first loop frame runs at level 3";
    for (uint32_t n = FIRST_LOOP_FRAME + 1; n < FIRST_LOOP_FRAME + 10; ++n) {
        EXPECT_EQ(run.frames[n - 1].kind, vga::FrameKind::KeyCheck) << n;
    }
    EXPECT_EQ(run.frames[FIRST_LOOP_FRAME + 10 - 1].kind, vga::FrameKind::Retrace)
        << "the exit fade is paced again";
}

// Where each kind of frame is taken, read from the trace: every "retrace
// begun" records one frame, every "retrace under way" none; a text-fade step
// waits twice; the loop's paced frame comes inside the colour-cycle tick,
// before its upload and the key check.
TEST(ShowSequence, RetraceRulePerPhase) {
    const auto run = runShowHeadless({{0, '3'}, {131, '2'}, {134, '4'}, {136, 27}});
    uint32_t begun = 0, underWay = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < run.trace.size(); ++i) {
        const auto line = testing_support::parseTraceLine(run.trace[i]);
        if (line.call == "retrace begun") {
            ++begun;
            ASSERT_LT(i + 1, run.trace.size());
            EXPECT_EQ(testing_support::parseTraceLine(run.trace[i + 1]).frames, line.frames + 1)
                << "a begun retrace records one frame at once: " << run.trace[i];
        } else if (line.call == "retrace under way") {
            ++underWay;
            EXPECT_LE(line.frames, TEXT_FADE_FRAMES) << "only the text fade waits twice";
            EXPECT_EQ(testing_support::parseTraceLine(run.trace[i - 1]).call, "retrace begun");
        }
        EXPECT_GE(line.frames, previous);
        EXPECT_LE(line.frames, previous + 1) << "at most one frame between two service calls";
        previous = line.frames;
    }
    EXPECT_EQ(underWay, TEXT_FADE_FRAMES);
    // Level 3, 3 and 3 (loop frames 1-3), then level 1 (frames 4-6, unpaced),
    // then level 3 again (7-8).
    const uint32_t loopFrames = 8;
    EXPECT_EQ(begun, 64u + 64u + 3u + 2u + 64u);
    EXPECT_EQ(run.frames.size(), 64u + 64u + loopFrames + 64u);
    const vga::FrameKind K = vga::FrameKind::KeyCheck, R = vga::FrameKind::Retrace;
    const vga::FrameKind kinds[loopFrames] = {R, R, R, K, K, K, R, R};
    for (uint32_t n = 0; n < loopFrames; ++n) {
        EXPECT_EQ(run.frames[FIRST_LOOP_FRAME - 1 + n].kind, kinds[n]) << "loop frame " << n + 1;
    }
}

TEST(Hint, SevenLinesOf34CharactersByteForByte) {
    const std::string expected = "                                  \r\n"
                                 "  Hint:  +/- Change scroll speed  \r\n"
                                 "         [SPACE] Hurry scroll     \r\n"
                                 "         [ENTER] Next message     \r\n"
                                 "                                  \r\n"
                                 " This version should work better. \r\n"
                                 "                                  \r\n";
    ASSERT_EQ(expected.size(), 7u * 36u);
    EXPECT_EQ(std::string(hintText), expected + "$");
    EXPECT_EQ(HINT_TEXT_BYTES, expected.size());

    const auto run = runShowHeadless({}, 1);
    EXPECT_EQ(run.printed, expected) << "printed once, without the '$'";
    EXPECT_EQ(run.trace.front(), "0 print 252");

    // On the text screen: below the prompt, rows 1-7, attribute 07.
    ASSERT_EQ(run.frames.size(), 1u);
    const auto& cells = run.frames[0].screen;
    for (int line = 0; line < 7; ++line) {
        for (int column = 0; column < 34; ++column) {
            const size_t cell = ((1 + line) * vga::TEXT_COLUMNS + column) * 2;
            ASSERT_EQ(cells[cell], static_cast<uint8_t>(expected[line * 36 + column]))
                << "line " << line + 1 << " column " << column;
            ASSERT_EQ(cells[cell + 1], vga::TEXT_ATTRIBUTE);
        }
    }
}

// resetShow puts every Part back: a run after others, which left the speed,
// the level, the text, the window and the colour cycle elsewhere and were
// stopped halfway, repeats the first run of the process frame for frame. The
// first run's loop passes one flip of the colour cycle and the later ones
// none, so a cycle phase left over would show.
TEST(ShowSequence, FrameLimitStopsTheShowAndItRunsAgainFromTheStart) {
    const std::vector<vga::KeyPress> script = {{150, '+'}, {160, ' '}, {170, 13}, {200, 27}};
    const auto first = runShowHeadless(script); // each test runs in a process of its own
    const auto stopped = runShowHeadless(
        {{0, '+'}, {0, '+'}, {0, ' '}, {0, ' '}, {0, 13}, {140, '3'}, {180, '2'}, {260, '1'}}, 300);
    EXPECT_EQ(stopped.exitCode, vga::EXIT_STOPPED);
    EXPECT_EQ(stopped.frames.size(), 300u);
    runShowHeadless({{0, 27}}, 150); // stopped in the exit fade
    const auto again = runShowHeadless(script);
    EXPECT_EQ(again.trace, first.trace);
    EXPECT_EQ(again.printed, first.printed);
    ASSERT_EQ(again.frames.size(), first.frames.size());
    for (size_t i = 0; i < again.frames.size(); ++i) {
        ASSERT_EQ(again.frames[i].screen, first.frames[i].screen) << "frame " << i + 1;
        ASSERT_EQ(again.frames[i].dac, first.frames[i].dac) << "frame " << i + 1;
    }
}

} // namespace
