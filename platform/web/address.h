// The page's settings, read from its address: the test mode
// "?keys=R:K,...&freeze=R&pace=0", the loop's speed "speed=RATE|max" and the
// frame to open paused on "at=N" (a moment: keys= holds the keys that led
// there).
// Parsed whole before the show starts: a bad value refuses the whole address,
// so nothing of it is half-used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vga/key_script.h"
#include "platform/windowed/pacing.h"

namespace web {

struct PageOptions {
    bool scripted = false;           // keys= given: the keyboard is ignored
    std::vector<vga::KeyPress> keys; // intro-capture --keys syntax and meaning
    uint64_t freezeFrame = 0;        // freeze=R: stop for good inside frame R; 0: never
    bool paced = true;               // pace=0: no sleeping, as fast as the page allows
    windowed::LoopSpeed speed;       // speed=: levels 0 and 1, as intro --speed
    uint64_t at = 0;                 // at=N: open paused on frame N; 0: from the start
};

// Parses the query part of the address (what location.search holds, with or
// without its leading '?'). Names are keys, freeze, pace, speed and at, each at most
// once; values may be percent-encoded. On a fault returns false, leaves
// `options` as it was and puts a message naming the parameter in `error`.
bool parseAddress(std::string_view query, PageOptions& options, std::string& error);

} // namespace web
