// Pacing figures of one run of a windowed front end, for --stats.
#pragma once

#include <cstdint>
#include <vector>

namespace desktop {

struct RunStats {
    uint64_t showFrames = 0; // frames the machine reported
    uint64_t presents = 0;
    std::vector<int64_t> present_ns;  // when each present returned (when recording)
    std::vector<int64_t> wakeLate_ns; // how late each sleep to a tick woke (when recording)
    uint64_t resyncs = 0;
};

// Prints frames and presents per second, the spread of the present
// intervals, the wake-up lateness and the CPU share to standard error.
void printStats(const RunStats& stats, double seconds, double cpuSeconds);

} // namespace desktop
