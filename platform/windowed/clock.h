// The windowed core's clock, one role in an implementation a platform:
// clock_posix.cpp here (the SDL window, the tests and benchmarks that run the
// core in-process), platform/win32/clock_win32.cpp (intro.exe) and
// platform/web/clock_web.cpp (the page). The build links exactly one.
#pragma once

#include <cstdint>

namespace windowed {

// The platform's monotonic clock in nanoseconds.
int64_t now_ns();
// Sleeps until an absolute time on that clock (at once if it has passed).
void sleepUntil_ns(int64_t deadline_ns);
// The CPU time the process has used, in seconds, for --stats: on the desktop
// only (the page has no such figure and does not define it).
double cpuSeconds();

} // namespace windowed
