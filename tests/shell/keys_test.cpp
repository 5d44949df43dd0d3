// The key commands of the frame loop: applyKey on its own, and through the
// show as scripted keys.
#include <gtest/gtest.h>

#include <set>

#include "resources/font.h"
#include "scroller/scroller.h"
#include "shell/show.h"
#include "support/capture.h"
#include "support/trace.h"
#include "window/transitions.h"

using testing_support::parseTraceLine;
using testing_support::phaseFrames;
using testing_support::runShowHeadless;

namespace {

constexpr uint32_t BEFORE_LOOP = 128;        // frames before the first loop frame
constexpr uint32_t FRAMES_AROUND_LOOP = 192; // the three fades

// Engine state as the loop finds it: everything at its start value and the
// glyph metrics read (they bound the speed).
class ApplyKey : public ::testing::Test {
  protected:
    void SetUp() override {
        resetShow();
        loadFontMetrics();
    }
};

TEST_F(ApplyKey, OnlyTheCommandSetKeepsTheLoopGoing) {
    const std::set<int> commands = {13, 32, 43, 45, 49, 50, 51, 52};
    for (int code = 0; code < 256; ++code) {
        resetShow();
        loadFontMetrics();
        EXPECT_EQ(applyKey(static_cast<uint8_t>(code)), commands.count(code) == 1) << code;
    }
}

TEST_F(ApplyKey, SpeedStaysWithinZeroAndGlyphWidthLessOne) {
    EXPECT_EQ(glyphWidth, 15) << "the embedded font";
    struct Case {
        uint8_t from;
        uint8_t key;
        uint8_t to;
    };
    const uint8_t top = static_cast<uint8_t>(glyphWidth - 1);
    const Case cases[] = {
        {4, '+', 5},     {4, '-', 3},
        {0, '-', 0},     {1, '-', 0},
        {0, '+', 1},     {static_cast<uint8_t>(top - 1), '+', top},
        {top, '+', top}, {top, '-', static_cast<uint8_t>(top - 1)},
    };
    for (const Case& c : cases) {
        scrollState.scrollSpeed = c.from;
        EXPECT_TRUE(applyKey(c.key));
        EXPECT_EQ(scrollState.scrollSpeed, c.to) << "speed " << int(c.from) << " key " << c.key;
    }
}

TEST_F(ApplyKey, SpaceSkipsOneCharacterAndWrapsPastTheEndToTheStart) {
    ASSERT_GT(scrollTextLength, 1);
    ASSERT_EQ(scrollText[scrollTextLength], 0);
    const int16_t x = scrollState.scrollX;
    const uint8_t frac = scrollState.scrollFrac;
    struct Case {
        uint16_t from, to;
    };
    const Case cases[] = {
        {0, 1},
        {static_cast<uint16_t>(scrollTextLength - 2), static_cast<uint16_t>(scrollTextLength - 1)},
        {static_cast<uint16_t>(scrollTextLength - 1), 0}};
    for (const Case& c : cases) {
        scrollState.scrollIndex = c.from;
        EXPECT_TRUE(applyKey(' '));
        EXPECT_EQ(scrollState.scrollIndex, c.to) << "from " << c.from;
        EXPECT_NE(scrollText[scrollState.scrollIndex], 0) << "never the terminating 0";
    }
    EXPECT_EQ(scrollState.scrollX, x) << "position within the character untouched";
    EXPECT_EQ(scrollState.scrollFrac, frac);
}

TEST_F(ApplyKey, EnterSetsTheIdleCountToFiveWhateverItHeld) {
    for (const uint16_t idle : {0, 1, 4, 5, 6, 10, 128, 65535}) {
        windowIdle = idle;
        EXPECT_TRUE(applyKey(13));
        EXPECT_EQ(windowIdle, 5) << "from " << idle;
    }
}

TEST_F(ApplyKey, DigitsOneToFourChooseTheFourLevels) {
    for (const int key : {'4', '1', '3', '2', '2', '4'}) {
        EXPECT_TRUE(applyKey(static_cast<uint8_t>(key)));
        EXPECT_EQ(DetailLevel, key - '1');
    }
    EXPECT_FALSE(applyKey('0'));
    EXPECT_FALSE(applyKey('5'));
    EXPECT_EQ(DetailLevel, 3) << "an ending key leaves the level as it was";
}

TEST_F(ApplyKey, OtherKeysChangeNothing) {
    const uint16_t index = scrollState.scrollIndex;
    const uint8_t speed = scrollState.scrollSpeed;
    const uint16_t idle = windowIdle;
    for (const int key : {int('='), 27, 0, int('a'), int('Z')}) {
        EXPECT_FALSE(applyKey(static_cast<uint8_t>(key)));
    }
    EXPECT_EQ(scrollState.scrollIndex, index);
    EXPECT_EQ(scrollState.scrollSpeed, speed);
    EXPECT_EQ(windowIdle, idle);
    EXPECT_EQ(DetailLevel, 3);
}

// --- Through the show ---

std::vector<uint32_t> keyReadFrames(const testing_support::ShowRun& run, std::string* codes) {
    std::vector<uint32_t> at;
    for (const auto& text : run.trace) {
        const auto line = parseTraceLine(text);
        if (line.call.rfind("key read ", 0) == 0) {
            at.push_back(line.frames);
            if (codes != nullptr) {
                *codes += static_cast<char>(std::stoi(line.call.substr(9)));
            }
        }
    }
    return at;
}

std::vector<vga::KeyPress> typedBeforeTheShow(const std::string& keys) {
    std::vector<vga::KeyPress> script;
    for (const char k : keys) {
        script.push_back({0, static_cast<uint8_t>(k)});
    }
    return script;
}

// A key outside the command set ends the loop in the frame that reads it.
TEST(ShowKeys, EndingKeysLeaveTheLoopAtOnce) {
    for (const int code :
         {27, int('='), int('a'), int('q'), int('Z'), 0, 9, 8, 127, 255, int('0'), int('5')}) {
        const auto run = runShowHeadless({{0, static_cast<uint8_t>(code)}}, 0, false);
        SCOPED_TRACE(code);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(phaseFrames(run.trace).loop, 1u);
        EXPECT_EQ(run.trace.back(), std::to_string(FRAMES_AROUND_LOOP + 1) + " exit 0");
    }
}

// Keys typed while the hint is up or the fades run wait in the queue and are
// handled from the first loop frame on, one per frame, in the order typed.
TEST(ShowKeys, KeysTypedBeforeTheLoopAreHandledOnePerFrameInOrder) {
    const auto run = runShowHeadless(
        {{0, '+'}, {30, '-'}, {70, '+'}, {BEFORE_LOOP, '+'}, {BEFORE_LOOP, 27}}, 0, false);
    std::string codes;
    const auto at = keyReadFrames(run, &codes);
    EXPECT_EQ(codes, std::string("+-++\x1b"));
    EXPECT_EQ(at, (std::vector<uint32_t>{129, 130, 131, 132, 133}));
    EXPECT_EQ(phaseFrames(run.trace).loop, 5u);
    EXPECT_EQ(scrollState.scrollSpeed, 6);
}

TEST(ShowKeys, ScrollSpeedBoundsThroughTheShow) {
    struct Case {
        std::string keys;
        uint8_t speed;
    };
    const Case cases[] = {
        {std::string(12, '+'), 14}, {std::string(6, '-'), 0}, {"+++-", 6}, {"------+", 1}};
    for (const Case& c : cases) {
        auto script = typedBeforeTheShow(c.keys);
        const uint32_t handled = static_cast<uint32_t>(c.keys.size());
        // Stop in the frame after the last key was handled.
        const auto run = runShowHeadless(script, BEFORE_LOOP + handled + 1, false);
        EXPECT_EQ(keyReadFrames(run, nullptr).size(), handled);
        EXPECT_EQ(scrollState.scrollSpeed, c.speed) << c.keys;
    }
}

// The scroller moves scrollIndex by itself; a space moves it one character
// further than a run without it, wrapping past the end of the text to 0.
TEST(ShowKeys, SpaceHurriesTheTextAndWrapsAtItsEnd) {
    const uint32_t length = scrollTextLength;
    const uint32_t stopAt = BEFORE_LOOP + length + 2;
    runShowHeadless({}, stopAt, false, false);
    const uint32_t without = scrollState.scrollIndex;
    for (const uint32_t spaces : {1u, length - 1, length}) {
        std::vector<vga::KeyPress> script;
        for (uint32_t i = 0; i < spaces; ++i) {
            script.push_back({BEFORE_LOOP + i, ' '}); // handled in loop frame i + 1
        }
        const auto run = runShowHeadless(script, stopAt, false, false);
        EXPECT_EQ(run.droppedKeys, 0u);
        EXPECT_EQ(scrollState.scrollIndex, (without + spaces) % length) << spaces << " spaces";
        EXPECT_NE(scrollText[scrollState.scrollIndex], 0);
    }
}

TEST(ShowKeys, EnterBringsTheNextTransitionSooner) {
    // windowIdle starts at 10 and counts down in the rest; Enter in loop frame
    // 1 sets it to 5, and loop frame 2's window stage runs before the stop.
    runShowHeadless({}, BEFORE_LOOP + 2, false, false);
    const uint16_t without = windowIdle;
    runShowHeadless({{0, 13}}, BEFORE_LOOP + 2, false, false);
    const uint16_t with = windowIdle;
    EXPECT_GE(without, 8);
    EXPECT_LE(with, 5);
    EXPECT_GE(with, 4);
}

TEST(ShowKeys, DigitsSetTheLevelAndItsPacing) {
    struct Case {
        uint8_t key;
        uint8_t level;
        vga::FrameKind kind; // of the loop frames that follow
        bool cycleUploads;
    };
    const Case cases[] = {{'1', 0, vga::FrameKind::KeyCheck, false},
                          {'2', 1, vga::FrameKind::KeyCheck, false},
                          {'3', 2, vga::FrameKind::Retrace, true},
                          {'4', 3, vga::FrameKind::Retrace, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto run = runShowHeadless({{0, c.key}}, BEFORE_LOOP + 6, true);
        EXPECT_EQ(DetailLevel, c.level);
        for (uint32_t n = BEFORE_LOOP + 2; n <= BEFORE_LOOP + 6; ++n) {
            EXPECT_EQ(run.frames[n - 1].kind, c.kind) << "frame " << n;
        }
        int cycleUploads = 0;
        for (const auto& text : run.trace) {
            const auto line = parseTraceLine(text);
            if (line.call == "dac upload 208" && line.frames > BEFORE_LOOP + 1) {
                ++cycleUploads;
            }
        }
        // Loop frames 2-5 ran whole; the run stopped inside loop frame 6.
        EXPECT_EQ(cycleUploads, c.cycleUploads ? 4 : 0);
    }
}

// At levels 0 and 1 a loop frame is recorded at its key check, before the key
// is read: a key typed right after that frame is read in the same check.
TEST(ShowKeys, UnpacedKeyIsReadInTheFrameThatRecordedIt) {
    const auto run = runShowHeadless({{0, '1'}, {BEFORE_LOOP + 3, 27}}, 0, false);
    EXPECT_EQ(keyReadFrames(run, nullptr), (std::vector<uint32_t>{129, 131}));
    EXPECT_EQ(phaseFrames(run.trace).loop, 3u);
}

TEST(ShowKeys, SixteenthKeyTypedIntoAFullQueueIsDropped) {
    // Fifteen keys fill the BIOS queue before the show; the sixteenth (the
    // Escape) is lost, so the show does not end by it.
    std::string keys = std::string(14, '+') + "4" + "\x1b";
    const auto run = runShowHeadless(typedBeforeTheShow(keys), BEFORE_LOOP + 40, false);
    EXPECT_EQ(run.droppedKeys, 1u);
    EXPECT_EQ(run.exitCode, vga::EXIT_STOPPED) << "still in the loop";
    std::string codes;
    keyReadFrames(run, &codes);
    EXPECT_EQ(codes, keys.substr(0, 15));
}

} // namespace
