/*
 * Folds each duration into a histogram, a running mean and the extremes, so spread and quantiles
 * can be asked for at any time without keeping the values.
 */
#include "platform/windowed/interval_stats.h"

#include <cmath>

namespace windowed {

void IntervalStats::add(int64_t value_ns) {
    const int64_t v = value_ns < 0 ? 0 : value_ns;
    const int64_t bin = v / BIN_NS < BINS ? v / BIN_NS : BINS - 1;
    // A full bin stays at its maximum instead of wrapping to 0.
    if (histogram[static_cast<size_t>(bin)] != UINT32_MAX) {
        ++histogram[static_cast<size_t>(bin)];
    }
    ++n;
    const double x = static_cast<double>(v);
    const double delta = x - mean;
    mean += delta / static_cast<double>(n);
    // Needs the deviation from both the old mean and the new one, so mean is updated first.
    squares += delta * (x - mean);
    least = n == 1 || v < least ? v : least;
    most = n == 1 || v > most ? v : most;
}

double IntervalStats::sd_ns() const {
    return n == 0 ? 0 : std::sqrt(squares / static_cast<double>(n));
}

int64_t IntervalStats::quantile_ns(double q) const {
    if (n == 0) {
        return 0;
    }
    // The rank of the value asked for, from 0, as in a sorted list of all.
    const auto rank = static_cast<uint64_t>(q * static_cast<double>(n - 1));
    if (rank == 0) {
        return least;
    }
    if (rank >= n - 1) {
        return most;
    }
    uint64_t seen = 0;
    for (int64_t bin = 0; bin < BINS; ++bin) {
        seen += histogram[static_cast<size_t>(bin)];
        if (seen > rank) {
            // The bin's middle, kept within the extremes: for 1200, 1300 and 1400 the median's bin
            // gives 1500, returned as 1400.
            const int64_t value = bin * BIN_NS + BIN_NS / 2;
            return value < least ? least : (value > most ? most : value);
        }
    }
    return most;
}

} // namespace windowed
