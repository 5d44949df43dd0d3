// What arithmetic says the show's state must be after a number of frames,
// worked out from the show's published timings alone (the spring's 36-step
// cycle, the transition records' lengths, the whole-glyph rhythm), never from
// the engine's own code.
#pragma once

#include <cstdint>

namespace soak {

// S(k): the spring's position after k steps from its start state (282, 9).
uint16_t springPositionAfter(uint64_t steps);
// The spring's velocity after k steps: the move the next step makes.
int16_t springVelocityAfter(uint64_t steps);
// The spring steps taken when `scrollerFrames` scroller frames have run:
// fillWave makes 257, every scroller frame one more.
constexpr uint64_t springStepsAfter(uint64_t scrollerFrames) {
    return 257 + scrollerFrames;
}

// The whole-glyph rhythm at the start speed 4, which no key has changed: the
// first advance comes in the 4th scroller frame, then one every 4 frames.
struct ScrollPrediction {
    uint16_t scrollIndex;
    int16_t scrollX;
    uint8_t scrollFrac;
};
ScrollPrediction scrollAtStartSpeed(uint64_t scrollerFrames, uint16_t textLength);

// The message window after `loopFrames` frames of the loop without keys:
// the first transition starts in loop frame 10, each later one its record's
// steps + 128 frames after the one before, records used from record 1 on.
struct WindowPrediction {
    uint8_t windowStep;
    uint16_t windowIdle;
    uint16_t transitionIndex;
    uint8_t messageIndex;
    uint64_t transitionsStarted;
    uint64_t pagesRendered;
};
WindowPrediction windowWithoutKeys(uint64_t loopFrames);

// Steps and switch step of the eight transition records, in table order.
extern const uint8_t RECORD_STEPS[8];
extern const uint8_t RECORD_SWITCH_STEPS[8];

} // namespace soak
