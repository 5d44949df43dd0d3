/*
 * Turns the times of a run's frames and presents into figures and writes them to standard error.
 * frame() and presented() each measure from a time kept by an earlier call, so their times must
 * come from one clock, in order. printStats() only reads the totals; resyncs, wake-ups and seeks
 * are filled in by the struct's owner.
 */
#include "platform/windowed/stats.h"

#include <cstdio>

namespace windowed {

void RunStats::frame(vga::FrameKind kind, int64_t now) {
    ++showFrames;
    const bool unpaced = kind == vga::FrameKind::KeyCheck;
    if (unpaced) {
        ++loopFrames;
        // An interval counts only when both its ends are unpaced: KeyCheck frames at 0, 7 and 14
        // ms, then a paced frame, then a KeyCheck at 50 ms make 4 loop frames but 2 intervals and
        // 14 ms.
        if (lastFrameUnpaced) {
            ++unpacedIntervals;
            unpaced_ns += now - lastLoopFrame_ns;
        }
        lastLoopFrame_ns = now;
    }
    lastFrameUnpaced = unpaced;
}

void RunStats::presented(int64_t now) {
    // The first present has no predecessor: its gap would run from the initial 0, so n presents
    // give n - 1 gaps.
    if (presents++ != 0) {
        presentGaps.add(now - lastPresent_ns);
    }
    lastPresent_ns = now;
}

void printStats(const RunStats& stats, double seconds, double cpuSeconds) {
    std::fprintf(stderr, "show frames: %llu (%.0f per second)\n",
                 static_cast<unsigned long long>(stats.showFrames),
                 static_cast<double>(stats.showFrames) / seconds);
    if (stats.unpacedIntervals != 0) {
        std::fprintf(stderr, "unpaced loop frames: %llu, %.2f s unpaced (%.1f per second)\n",
                     static_cast<unsigned long long>(stats.loopFrames),
                     static_cast<double>(stats.unpaced_ns) / 1e9, stats.unpacedRate());
    }
    std::fprintf(stderr, "presents: %llu (%.3f per second), resyncs: %llu\n",
                 static_cast<unsigned long long>(stats.presents),
                 static_cast<double>(stats.presents) / seconds,
                 static_cast<unsigned long long>(stats.resyncs));
    const IntervalStats& gaps = stats.presentGaps;
    // Needs two gaps, that is three presents, before a spread is worth printing.
    if (gaps.count() > 1) {
        const auto ms = [](int64_t ns) { return static_cast<double>(ns) / 1e6; };
        std::fprintf(stderr,
                     "present interval ms: mean %.3f sd %.3f min %.3f p1 %.3f p50 %.3f p99 %.3f "
                     "max %.3f\n",
                     gaps.mean_ns() / 1e6, gaps.sd_ns() / 1e6, ms(gaps.min_ns()),
                     ms(gaps.quantile_ns(0.01)), ms(gaps.quantile_ns(0.5)),
                     ms(gaps.quantile_ns(0.99)), ms(gaps.max_ns()));
    }
    const IntervalStats& late = stats.wakeLate;
    if (late.count() != 0) {
        std::fprintf(stderr, "wake-up after the deadline us: p50 %.0f p99 %.0f max %.0f\n",
                     static_cast<double>(late.quantile_ns(0.5)) / 1e3,
                     static_cast<double>(late.quantile_ns(0.99)) / 1e3,
                     static_cast<double>(late.max_ns()) / 1e3);
    }
    // Seeks are counted when they start but timed on arrival: one past the show's end counts twice
    // and is timed once, from its second start.
    if (stats.seeks != 0) {
        const IntervalStats& seek = stats.seekTime;
        std::fprintf(stderr, "seeks: %llu, %llu frames run through, ms: mean %.2f max %.2f\n",
                     static_cast<unsigned long long>(stats.seeks),
                     static_cast<unsigned long long>(stats.seekFrames), seek.mean_ns() / 1e6,
                     static_cast<double>(seek.max_ns()) / 1e6);
    }
    std::fprintf(stderr, "cpu: %.2f s in %.2f s (%.1f %%)\n", cpuSeconds, seconds,
                 100.0 * cpuSeconds / seconds);
}

} // namespace windowed
