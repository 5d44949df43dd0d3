/*
 * Paces the show on a grid of ticks counted from an origin, and fits the 4:3 picture into a
 * window. The tick that is due is shared by retrace and keyCheck, and both restart the grid when
 * it has fallen too far behind.
 */
#include "platform/sdl/pacing.h"

namespace desktop {

bool RetraceGrid::stalled(int64_t now_ns) const {
    return now_ns - tick_ns(next) >
           RESYNC_AFTER_PERIODS * RETRACE_PERIOD_NUM_NS / RETRACE_PERIOD_DEN;
}

void RetraceGrid::restartAt(int64_t now_ns) {
    origin_ns = now_ns;
    next = 0;
    ++resyncCount;
}

int64_t RetraceGrid::retrace(int64_t now_ns) {
    if (stalled(now_ns)) {
        restartAt(now_ns);
    }
    const int64_t at = tick_ns(next);
    ++next;
    // A late tick returns now, while the grid stays put, so short delays do not add up.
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

Rect pictureRect(int width, int height, bool integerScaling) {
    if (integerScaling) {
        const int n = width / 320 < height / 240 ? width / 320 : height / 240;
        if (n >= 1) {
            return {(width - 320 * n) / 2, (height - 240 * n) / 2, 320 * n, 240 * n};
        }
    }
    // For 1920 x 1080 the height comes to 1440, too tall, so the picture becomes 1440 x 1080 at x
    // 240.
    int w = width;
    int h = width * 3 / 4;
    if (h > height) {
        h = height;
        w = height * 4 / 3;
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

} // namespace desktop
