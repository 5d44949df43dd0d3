// One whole pass of the show without keys: every message page brought in and
// rested on once, and the whole scroll text through the slots once. Worked
// out from the show's timings and its tables, so it follows the data.
#pragma once

#include <cstdint>

namespace headless {

struct ShowPass {
    uint32_t windowLoopFrames; // the loop frame in which the page after the last one would start
    uint32_t scrollLoopFrames; // the loop frame in which the text's first character is back
    uint32_t loopFrames;       // the later of the two: the pass's last loop frame
    uint32_t keyAfterFrame;    // the recorded frame after which the ending key is typed
    uint32_t frames;           // recorded frames in all, the exit fade included
};

// The pass at the start speed, with no key but the one typed after
// keyAfterFrame.
ShowPass wholePass();

// The key --pass types: Escape, outside the command set.
constexpr uint8_t PASS_KEY = 27;

// A key that ends the show: one outside the command set (space, Enter, "+",
// "-", "1" to "4").
bool endsTheShow(uint8_t ascii);

} // namespace headless
