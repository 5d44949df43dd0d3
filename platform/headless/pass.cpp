#include "platform/headless/pass.h"

#include <algorithm>

#include "resources/font.h"
#include "scroller/scroller.h"
#include "shell/show.h"
#include "window/pages.h"
#include "window/transitions.h"

namespace headless {
namespace {

// The show's timings at the start of the loop.
constexpr uint32_t FIRST_TRANSITION_LOOP_FRAME = 10;
constexpr uint32_t FIRST_RECORD = 1;
constexpr uint32_t START_SPEED = 4;
constexpr uint32_t START_FRACTION = 1;
constexpr uint32_t FONT_WIDTH_BYTE = 6; // after "VGACHR"
// Recorded frames before loop frame 1: the text-screen fade and the fade-in.
constexpr uint32_t FRAMES_BEFORE_LOOP = 2 * FADE_STEPS;

uint32_t ceilDiv(uint32_t a, uint32_t b) {
    return (a + b - 1) / b;
}

} // namespace

ShowPass wholePass() {
    ShowPass p{};
    // Transition t brings in message entry t; the one after the last entry
    // starts when the last page has had its whole rest.
    uint32_t start = FIRST_TRANSITION_LOOP_FRAME;
    for (uint32_t t = 0; t < MESSAGE_COUNT; ++t) {
        const uint8_t* record = TransitionTable[(FIRST_RECORD + t) % TRANSITION_COUNT];
        start += record[RECORD_STEPS] + WINDOW_REST_FRAMES;
    }
    p.windowLoopFrames = start;

    // At the start speed a whole-glyph advance comes every ceil(width / speed)
    // scroller frames, the first one sooner; the fade-in's scroller frames
    // come before the loop's. After as many advances as the text has
    // characters its first character is in the first slot again.
    const uint32_t width = FontResource[FONT_WIDTH_BYTE];
    const uint32_t firstAdvance = ceilDiv(width - START_FRACTION, START_SPEED);
    const uint32_t scrollerFrames =
        firstAdvance + (scrollTextLength - 1u) * ceilDiv(width, START_SPEED);
    p.scrollLoopFrames = scrollerFrames - FADE_STEPS;

    p.loopFrames = std::max(p.windowLoopFrames, p.scrollLoopFrames);
    p.keyAfterFrame = FRAMES_BEFORE_LOOP + p.loopFrames;
    p.frames = p.keyAfterFrame + FADE_STEPS;
    return p;
}

bool endsTheShow(uint8_t ascii) {
    return !isCommandKey(ascii);
}

} // namespace headless
