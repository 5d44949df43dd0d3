// A fixed-size summary of many durations (the gaps between presents, how late
// each sleep woke): count, mean, spread, extremes and quantiles from a
// histogram of 1 us bins. However long the run, it holds the same memory.
#pragma once

#include <cstdint>
#include <vector>

namespace windowed {

class IntervalStats {
  public:
    static constexpr int64_t BIN_NS = 1'000;
    static constexpr int64_t BINS = 50'000; // to 50 ms; longer ones in the last bin

    IntervalStats() : histogram(BINS, 0) {}

    void add(int64_t value_ns);
    uint64_t count() const { return n; }
    double mean_ns() const { return mean; }
    double sd_ns() const;
    int64_t min_ns() const { return least; }
    int64_t max_ns() const { return most; }
    // The value below which a fraction q (0-1) of the durations lie, to the
    // bin (exact for the extremes); at least BINS x BIN_NS beyond the range.
    int64_t quantile_ns(double q) const;

  private:
    std::vector<uint32_t> histogram; // allocated once
    uint64_t n = 0;
    double mean = 0; // running mean and sum of squared deviations (Welford)
    double squares = 0;
    int64_t least = 0;
    int64_t most = 0;
};

} // namespace windowed
