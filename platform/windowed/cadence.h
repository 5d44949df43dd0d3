// Evenly spaced instants on a nanosecond clock, a period of num / den ns
// apart, each rounded down to a whole nanosecond: instant k is exactly
// start + floor(k * num / den). Each instant is worked out from the one
// before (the whole nanoseconds plus a carried remainder), never from a
// count since the start, so no run however long can overflow.
#pragma once

#include <cstdint>

namespace windowed {

class Cadence {
  public:
    Cadence(int64_t start_ns, int64_t num, int64_t den)
        : at_ns(start_ns), whole(num / den), part(num % den), denominator(den) {}

    int64_t now() const { return at_ns; }
    int64_t period_ns() const { return whole; } // rounded down

    void advance() {
        at_ns += whole;
        carried += part;
        if (carried >= denominator) {
            carried -= denominator;
            ++at_ns;
        }
    }
    void restartAt(int64_t start_ns) {
        at_ns = start_ns;
        carried = 0;
    }

  private:
    int64_t at_ns;
    int64_t whole;
    int64_t part;
    int64_t denominator;
    int64_t carried = 0; // 0 .. denominator - 1, in 1/denominator ns
};

} // namespace windowed
