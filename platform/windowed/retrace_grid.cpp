/*
 * Keeps one pending tick and holds it against the caller's time: a wait uses up that tick, a key
 * check skips all that have passed.
 */
#include "platform/windowed/retrace_grid.h"

namespace windowed {

void RetraceGrid::resyncIfStalled(int64_t now_ns) {
    if (now_ns - ticks.now() > RESYNC_AFTER_NS) {
        ticks.restartAt(now_ns);
        ++resyncCount;
    }
}

int64_t RetraceGrid::retrace(int64_t now_ns) {
    // First, or a tick far behind would leave the following frames due at once until the grid
    // caught up.
    resyncIfStalled(now_ns);
    const int64_t at = ticks.now();
    ticks.advance();
    return at > now_ns ? at : now_ns;
}

bool RetraceGrid::keyCheck(int64_t now_ns) {
    if (now_ns < ticks.now()) {
        return false;
    }
    resyncIfStalled(now_ns);
    // To the first tick after now: at most RESYNC_AFTER_PERIODS + 1 steps.
    while (ticks.now() <= now_ns) {
        ticks.advance();
    }
    return true;
}

} // namespace windowed
