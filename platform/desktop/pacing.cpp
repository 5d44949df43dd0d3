#include "platform/desktop/pacing.h"

namespace desktop {

bool paceFrame(RetraceGrid& grid, vga::FrameKind kind, RunStats& stats, bool record) {
    ++stats.showFrames;
    const int64_t now = now_ns();
    if (kind == vga::FrameKind::Retrace) {
        // Paced: the show waits for this retrace; sleep to its tick.
        const int64_t at = grid.retrace(now);
        if (at > now) {
            sleepUntil_ns(at);
            if (record) {
                stats.wakeLate_ns.push_back(now_ns() - at);
            }
        }
        return true;
    }
    // Unpaced: the show runs on; the window shows one frame per tick.
    return grid.keyCheck(now);
}

} // namespace desktop
