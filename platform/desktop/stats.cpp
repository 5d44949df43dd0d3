/*
 * Prints a run's figures to standard error: rates over the whole run, then the spread of the
 * present intervals and the wake-up lateness where enough samples were recorded, then the CPU
 * share. The samples are sorted in local copies, so the caller's stats stay as they were.
 */
#include "platform/desktop/stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace desktop {

// `seconds` divides each rate and the CPU share, so it must be above zero.
void printStats(const RunStats& stats, double seconds, double cpuSeconds) {
    std::fprintf(stderr, "show frames: %llu (%.0f per second)\n",
                 static_cast<unsigned long long>(stats.showFrames),
                 static_cast<double>(stats.showFrames) / seconds);
    std::fprintf(stderr, "presents: %llu (%.3f per second), resyncs: %llu\n",
                 static_cast<unsigned long long>(stats.presents),
                 static_cast<double>(stats.presents) / seconds,
                 static_cast<unsigned long long>(stats.resyncs));
    const auto& t = stats.present_ns;
    // Three times give two gaps, the fewest that can show a spread.
    if (t.size() > 2) {
        std::vector<double> gaps_ms;
        for (size_t i = 1; i < t.size(); ++i) {
            gaps_ms.push_back(static_cast<double>(t[i] - t[i - 1]) / 1e6);
        }
        double mean = 0;
        for (double g : gaps_ms) {
            mean += g;
        }
        mean /= static_cast<double>(gaps_ms.size());
        double var = 0;
        for (double g : gaps_ms) {
            var += (g - mean) * (g - mean);
        }
        // Sorted for the percentiles; front and back are then the minimum and maximum.
        std::sort(gaps_ms.begin(), gaps_ms.end());
        const auto at = [&](double q) {
            // The index is cut down, not rounded: with 200 gaps, 0.99 x 199 = 197.01 reads gap
            // 197.
            return gaps_ms[static_cast<size_t>(q * static_cast<double>(gaps_ms.size() - 1))];
        };
        std::fprintf(stderr,
                     "present interval ms: mean %.3f sd %.3f min %.3f p1 %.3f p50 %.3f p99 %.3f "
                     "max %.3f\n",
                     mean, std::sqrt(var / static_cast<double>(gaps_ms.size())), gaps_ms.front(),
                     at(0.01), at(0.5), at(0.99), gaps_ms.back());
    }
    if (!stats.wakeLate_ns.empty()) {
        // With 100 samples p50 reads index 50 and p99 index 99; size x 99 / 100 stays below size.
        std::vector<int64_t> late = stats.wakeLate_ns;
        std::sort(late.begin(), late.end());
        std::fprintf(stderr, "wake-up after the tick us: p50 %.0f p99 %.0f max %.0f\n",
                     static_cast<double>(late[late.size() / 2]) / 1e3,
                     static_cast<double>(late[late.size() * 99 / 100]) / 1e3,
                     static_cast<double>(late.back()) / 1e3);
    }
    std::fprintf(stderr, "cpu: %.2f s in %.2f s (%.1f %%)\n", cpuSeconds, seconds,
                 100.0 * cpuSeconds / seconds);
}

} // namespace desktop
