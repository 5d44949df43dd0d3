// The windowed core's clock and sleep on POSIX systems (the SDL window, the
// tests and benchmarks that run the core in-process): CLOCK_MONOTONIC, slept
// to an absolute deadline so that an interrupted or late-woken sleep does not
// add up. intro.exe and the web page define their own.
#include <cerrno>
#include <ctime>

#include "platform/windowed/pacing.h"

namespace windowed {

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

void sleepUntil_ns(int64_t deadline_ns) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(deadline_ns / 1'000'000'000);
    t.tv_nsec = static_cast<long>(deadline_ns % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

} // namespace windowed
