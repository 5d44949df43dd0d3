/*
 * Works out the spring, scroll and window state for a given frame count from constants and
 * arguments, keeping nothing between calls, so counts may be asked for in any order. The spring is
 * looked up in one 36-step cycle and the scroll comes from divisions, so a large count costs no
 * more than a small one. The window is walked transition by transition through the record tables,
 * so its cost grows with the count.
 */
#include "soak/prediction.h"

namespace soak {
namespace {

// S(0) to S(35); S(36) = S(0) closes the cycle.
constexpr uint16_t SPRING_CYCLE[36] = {282, 291, 299, 306, 312, 317, 321, 324, 326, 327, 327, 326,
                                       324, 321, 317, 312, 306, 299, 291, 282, 274, 267, 261, 256,
                                       252, 249, 247, 246, 246, 247, 249, 252, 256, 261, 267, 274};

constexpr uint64_t FIRST_TRANSITION_FRAME = 10;
constexpr uint64_t REST_FRAMES = 128;
constexpr uint64_t MESSAGE_ENTRIES = 30;
constexpr uint16_t FIRST_RECORD = 1;

constexpr int16_t START_X = -145;
constexpr int16_t RESET_X = -185;
constexpr uint8_t START_FRAC = 1;
constexpr uint8_t START_SPEED = 4;
constexpr uint8_t GLYPH_WIDTH = 15;

} // namespace

const uint8_t RECORD_STEPS[8] = {20, 20, 20, 20, 40, 10, 39, 20};
// Measured on the falling windowStep, not on frames since the start: record 0 has 20 steps and
// switch step 5, so its page counts 15 frames in.
const uint8_t RECORD_SWITCH_STEPS[8] = {5, 10, 10, 10, 20, 5, 20, 10};

uint16_t springPositionAfter(uint64_t steps) {
    return SPRING_CYCLE[steps % 36];
}

int16_t springVelocityAfter(uint64_t steps) {
    // The operands are promoted to int before the subtraction, so a falling position gives a
    // negative result: 274 - 282 = -8.
    return static_cast<int16_t>(springPositionAfter(steps + 1) - springPositionAfter(steps));
}

ScrollPrediction scrollAtStartSpeed(uint64_t frames, uint16_t textLength) {
    // Before the first advance the sum scrollX + scrollFrac is -144; the first
    // advance comes when 1 + 4t reaches 15, in frame 4, and each later one when
    // 4 more frames have added 16 >= 15 units.
    const uint64_t firstAdvance = (GLYPH_WIDTH - START_FRAC + START_SPEED - 1) / START_SPEED;
    if (frames < firstAdvance) {
        const auto frac = static_cast<uint8_t>(START_FRAC + START_SPEED * frames);
        return {0, static_cast<int16_t>(START_X - static_cast<int64_t>(START_SPEED * frames)),
                frac};
    }
    const uint64_t perAdvance = (GLYPH_WIDTH + START_SPEED - 1) / START_SPEED;
    const uint64_t since = frames - firstAdvance;
    // The 1 is the advance in frame 4 itself: frame 7 has since = 3, so still 1 advance, with frac
    // 12. textLength must not be 0.
    const uint64_t advances = 1 + since / perAdvance;
    const auto frac = static_cast<uint8_t>(START_SPEED * (since % perAdvance));
    return {static_cast<uint16_t>(advances % textLength), static_cast<int16_t>(RESET_X - frac),
            frac};
}

WindowPrediction windowWithoutKeys(uint64_t n) {
    WindowPrediction p{0, static_cast<uint16_t>(FIRST_TRANSITION_FRAME), FIRST_RECORD, 0, 0, 0};
    if (n < FIRST_TRANSITION_FRAME) {
        p.windowIdle = static_cast<uint16_t>(FIRST_TRANSITION_FRAME - n);
        return p;
    }
    // Walk from one transition start to the next; the last start at or before
    // frame n decides the state.
    uint64_t start = FIRST_TRANSITION_FRAME;
    uint64_t transition = 0;
    for (;;) {
        const uint16_t record = static_cast<uint16_t>((transition + FIRST_RECORD) % 8);
        const uint64_t steps = RECORD_STEPS[record];
        const uint64_t next = start + steps + REST_FRAMES;
        // A frame equal to next belongs to the following transition: the first covers frames 10 to
        // 157, and 158 starts the second.
        if (n >= next) {
            start = next;
            ++transition;
            continue;
        }
        const uint64_t into = n - start; // 0 in the frame the transition starts
        p.transitionsStarted = transition + 1;
        const uint64_t switchFrame = steps - RECORD_SWITCH_STEPS[record];
        p.pagesRendered = transition + (into >= switchFrame ? 1 : 0);
        if (into < steps) {
            p.windowStep = static_cast<uint8_t>(steps - into);
            p.windowIdle = REST_FRAMES;
            p.transitionIndex = record;
        } else {
            // The record index moves on as soon as the steps end, while the rest count runs from
            // 128 down to 1.
            p.windowStep = 0;
            p.windowIdle = static_cast<uint16_t>(REST_FRAMES - (into - steps));
            p.transitionIndex = static_cast<uint16_t>((record + 1) % 8);
        }
        p.messageIndex = static_cast<uint8_t>(p.pagesRendered % MESSAGE_ENTRIES);
        return p;
    }
}

} // namespace soak
