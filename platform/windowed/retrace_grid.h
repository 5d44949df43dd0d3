// The retrace grid: ticks of the VGA's vertical retrace at 70.086 Hz, laid on
// a monotonic clock. Pure arithmetic on nanosecond times, so that tests can
// drive it with any clock.
#pragma once

#include <cstdint>

#include "platform/windowed/cadence.h"

namespace windowed {

// Mode 3 and mode 13h both scan 800 dots x 449 lines at 25.175 MHz:
// 359,200 / 25,175,000 s = 14,368,000,000 / 1,007 ns per retrace (70.086 Hz).
constexpr int64_t RETRACE_PERIOD_NUM_NS = 14'368'000'000;
constexpr int64_t RETRACE_PERIOD_DEN = 1'007;
constexpr double RETRACE_RATE_HZ =
    static_cast<double>(RETRACE_PERIOD_DEN) * 1e9 / RETRACE_PERIOD_NUM_NS;
// More than this many periods late (a dragged window, a stopped process): the
// grid starts again from now instead of racing through the missed ticks.
constexpr int64_t RESYNC_AFTER_PERIODS = 2;
constexpr int64_t RESYNC_AFTER_NS =
    RESYNC_AFTER_PERIODS * RETRACE_PERIOD_NUM_NS / RETRACE_PERIOD_DEN;

class RetraceGrid {
  public:
    explicit RetraceGrid(int64_t start_ns)
        : ticks(start_ns, RETRACE_PERIOD_NUM_NS, RETRACE_PERIOD_DEN) {}

    // The show waits for a retrace at now_ns: the time to present it at (the
    // next tick, or now when the tick has passed) and the grid moves on by one.
    int64_t retrace(int64_t now_ns);

    // The show checks for a key at now_ns without having waited: true when a
    // tick has passed since the last present, and then the grid moves to the
    // first tick after now (one present however many ticks passed).
    bool keyCheck(int64_t now_ns);

    // The tick the next present is due at.
    int64_t nextTick_ns() const { return ticks.now(); }
    // Starts the grid again from now_ns, as after a stall, but as planned
    // (after a pause): not counted among the resyncs.
    void restartAt(int64_t now_ns) { ticks.restartAt(now_ns); }
    uint64_t resyncs() const { return resyncCount; }

  private:
    void resyncIfStalled(int64_t now_ns);

    Cadence ticks; // at the next tick to present
    uint64_t resyncCount = 0;
};

} // namespace windowed
