// The retrace grid: ticks of the VGA's vertical retrace at 70.086 Hz, laid on
// a monotonic clock. Pure arithmetic on nanosecond times, so that tests can
// drive it with any clock.
#pragma once

#include <cstdint>

namespace desktop {

// Mode 3 and mode 13h both scan 800 dots x 449 lines at 25.175 MHz:
// 359,200 / 25,175,000 s = 14,368,000,000 / 1,007 ns per retrace (70.086 Hz).
constexpr int64_t RETRACE_PERIOD_NUM_NS = 14'368'000'000;
constexpr int64_t RETRACE_PERIOD_DEN = 1'007;
constexpr double RETRACE_RATE_HZ =
    static_cast<double>(RETRACE_PERIOD_DEN) * 1e9 / RETRACE_PERIOD_NUM_NS;
// More than this many periods late (a dragged window, a stopped process): the
// grid starts again from now instead of racing through the missed ticks.
constexpr int64_t RESYNC_AFTER_PERIODS = 2;

class RetraceGrid {
  public:
    explicit RetraceGrid(int64_t start_ns) : origin_ns(start_ns) {}

    // The show waits for a retrace at now_ns: the time to present it at (the
    // next tick, or now when the tick has passed) and the grid moves on by one.
    int64_t retrace(int64_t now_ns);

    // The show checks for a key at now_ns without having waited: true when a
    // tick has passed since the last present, and then the grid moves to the
    // first tick after now (one present however many ticks passed).
    bool keyCheck(int64_t now_ns);

    int64_t nextTick_ns() const { return tick_ns(next); }
    uint64_t resyncs() const { return resyncCount; }

  private:
    int64_t tick_ns(int64_t index) const {
        return origin_ns + index * RETRACE_PERIOD_NUM_NS / RETRACE_PERIOD_DEN;
    }
    bool stalled(int64_t now_ns) const;
    void restartAt(int64_t now_ns);

    int64_t origin_ns;
    int64_t next = 0; // index of the next tick to present
    uint64_t resyncCount = 0;
};

} // namespace desktop
