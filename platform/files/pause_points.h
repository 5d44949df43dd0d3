// Points where a test program can hold a run still, to make a race between
// runs certain instead of likely: the programs never set the hook, so each
// point costs one test of a null pointer. A test program sets `pauseHook`
// before it starts its work (tests/reliability/paused_capture.cpp).
#pragma once

namespace files {

enum class PausePoint {
    BeforePartialOpen,   // a partial file's name chosen, not yet created
    BeforePartialCommit, // a partial file written and closed, not yet renamed
};

using PauseHook = void (*)(PausePoint);
extern PauseHook pauseHook;

inline void pauseAt(PausePoint point) {
    if (pauseHook != nullptr) {
        pauseHook(point);
    }
}

} // namespace files
