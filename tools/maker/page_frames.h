// The frame in which a message page first shows in the window, as
// intro-capture numbers the frames (1-64 the text-screen fade, 65-128 the
// fade-in, loop frame n is frame 128 + n), with no key typed: the maker's
// "start at this page" choice opens the player there (at=N).
#pragma once

#include <cstdint>

#include "resources/messages.h"
#include "shell/show.h"
#include "window/transitions.h"

namespace maker {

// Recorded frames before loop frame 1.
constexpr uint32_t FRAMES_BEFORE_LOOP = 2 * FADE_STEPS;
// The loop frame in which the first transition starts.
constexpr uint32_t FIRST_TRANSITION_LOOP_FRAME = 10;
// The record the first transition uses.
constexpr uint32_t FIRST_RECORD = 1;

// Transition t brings in entry t: its page is rendered when switchStep of its
// record's steps remain and shows from the next frame on. Each later
// transition starts its record's steps plus the rest after the one before.
inline uint32_t pageShowsFrame(uint32_t entry) {
    uint32_t start = FIRST_TRANSITION_LOOP_FRAME;
    for (uint32_t t = 0; t < entry % MESSAGE_COUNT; ++t) {
        start += TransitionTable[(FIRST_RECORD + t) % TRANSITION_COUNT][RECORD_STEPS] +
                 WINDOW_REST_FRAMES;
    }
    const uint8_t* record =
        TransitionTable[(FIRST_RECORD + entry % MESSAGE_COUNT) % TRANSITION_COUNT];
    const uint32_t rendered = start + record[RECORD_STEPS] - record[RECORD_SWITCH_STEP];
    return FRAMES_BEFORE_LOOP + rendered + 1;
}

} // namespace maker
