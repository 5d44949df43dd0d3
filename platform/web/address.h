// The page's settings, read from its address: the test mode
// "?keys=R:K,...&freeze=R&pace=0", the loop's speed "speed=RATE|max",
// "start=1" (no start card) and the frame to open paused on, "at=N" (a
// moment: keys= then holds the keys that led there). Parsed whole before the show starts: a bad
// value of the page's own parameters refuses the whole address, so nothing of it is half-used;
// parameters the page does not know (fbclid, utm_source, ... that sites add to a shared link) are
// ignored.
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
    // start=1, or any test-mode parameter (keys without at, freeze, pace):
    // the show starts at once, without the start card (for embedding and for
    // the tests).
    bool startAtOnce = false;
    uint64_t at = 0; // at=N: open paused on frame N; 0: from the start
};

// The longest key script the page takes (intro-capture takes any length); a
// longer one is refused with a message. The browser's own limit on an
// address's length (2 MB in Chromium, about 200,000 keys) comes first.
constexpr size_t MAX_KEYS = 1'000'000;

// What is wrong with an address: a sentence for the page (the parameter
// named, its value quoted, cut and with control bytes escaped), and where the
// faulty part ("name=value") stands in the query, so that the page can offer
// the address without it.
struct AddressFault {
    std::string message;
    size_t start = 0;  // offset in the query as given
    size_t length = 0; // of the whole "name=value"
};

// Parses the query part of the address (what location.search holds, with or
// without its leading '?'). The page's names are keys, freeze, pace, speed,
// start and at, each at most once; values may be percent-encoded. Other names are
// skipped unread. On a fault returns false, leaves `options` as it was and
// says what is wrong in `fault`.
bool parseAddress(std::string_view query, PageOptions& options, AddressFault& fault);

} // namespace web
