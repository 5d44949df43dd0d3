// Pacing figures of one run of a windowed front end, for --stats: counts and
// fixed-size summaries, so that a run of any length costs the same.
#pragma once

#include <cstdint>

#include "platform/vga/machine.h"
#include "platform/windowed/interval_stats.h"

namespace windowed {

struct RunStats {
    uint64_t showFrames = 0; // frames the machine reported
    uint64_t presents = 0;
    IntervalStats presentGaps; // between the ends of two presents
    IntervalStats wakeLate;    // how late each sleep woke
    uint64_t resyncs = 0;
    // The unpaced loop frames (detail levels 0 and 1), and the time spent in
    // unpaced stretches only: the intervals from one unpaced frame to the
    // next (a paced stretch between two unpaced ones is not counted).
    uint64_t loopFrames = 0;
    uint64_t unpacedIntervals = 0;
    int64_t unpaced_ns = 0;
    int64_t lastLoopFrame_ns = 0;
    bool lastFrameUnpaced = false;
    int64_t lastPresent_ns = 0;
    // Seeks (the steps while paused, --at): how many, the frames they ran
    // through unpresented, and how long each took from the key to the
    // present of its frame.
    uint64_t seeks = 0;
    uint64_t seekFrames = 0;
    IntervalStats seekTime;

    // Unpaced loop frames per second over the unpaced stretches; 0 before
    // two unpaced frames in a row.
    double unpacedRate() const {
        return unpaced_ns > 0
                   ? static_cast<double>(unpacedIntervals) * 1e9 / static_cast<double>(unpaced_ns)
                   : 0.0;
    }

    // The machine reported a frame of `kind` at now.
    void frame(vga::FrameKind kind, int64_t now);
    // A present returned at now.
    void presented(int64_t now);
    // The show was held (a pause, a seek): the time up to the next frame is
    // not the loop's, and no unpaced stretch runs on across it.
    void pacingBroken() { lastFrameUnpaced = false; }
};

// Prints frames and presents per second, the rate of the unpaced loop, the
// spread of the present intervals, the wake-up lateness and the CPU share to
// standard error.
void printStats(const RunStats& stats, double seconds, double cpuSeconds);

} // namespace windowed
