/*
 * Both entry points measure the caller's time against tick `next`, and restart a stalled grid
 * before moving `next` on.
 */
#include "platform/desktop/retrace_grid.h"

namespace desktop {

bool RetraceGrid::stalled(int64_t now_ns) const {
    return now_ns - tick_ns(next) >
           RESYNC_AFTER_PERIODS * RETRACE_PERIOD_NUM_NS / RETRACE_PERIOD_DEN;
}

void RetraceGrid::restartAt(int64_t now_ns) {
    origin_ns = now_ns;
    // Tick 0 now falls on now_ns itself, so retrace returns now at once and the following tick is
    // one whole period later.
    next = 0;
    ++resyncCount;
}

int64_t RetraceGrid::retrace(int64_t now_ns) {
    if (stalled(now_ns)) {
        restartAt(now_ns);
    }
    const int64_t at = tick_ns(next);
    ++next;
    return at > now_ns ? at : now_ns;
}

bool RetraceGrid::keyCheck(int64_t now_ns) {
    if (now_ns < tick_ns(next)) {
        return false;
    }
    if (stalled(now_ns)) {
        restartAt(now_ns);
    }
    // The first tick after now: (now - origin) / period + 1.
    next = (now_ns - origin_ns) * RETRACE_PERIOD_DEN / RETRACE_PERIOD_NUM_NS + 1;
    return true;
}

} // namespace desktop
