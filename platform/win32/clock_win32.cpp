// The windowed core's clock on Windows: the performance counter, the sleep a
// high-resolution waitable timer, the CPU time from GetProcessTimes.
#include <windows.h>

#include "platform/windowed/clock.h"

namespace {

int64_t countsPerSecond() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// A waitable timer that wakes within a fraction of a millisecond (Windows 10
// 1803 and later, and Wine); elsewhere a plain one with the system timer at
// its finest.
HANDLE pacingTimer() {
    static HANDLE timer = [] {
        HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
        if (t == nullptr) {
            timeBeginPeriod(1);
            t = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
        return t;
    }();
    return timer;
}

} // namespace

namespace windowed {

int64_t now_ns() {
    static const int64_t frequency = countsPerSecond();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    const int64_t c = count.QuadPart;
    return c / frequency * 1'000'000'000 + c % frequency * 1'000'000'000 / frequency;
}

void sleepUntil_ns(int64_t deadline_ns) {
    const int64_t left = deadline_ns - now_ns();
    if (left <= 0) {
        return;
    }
    HANDLE timer = pacingTimer();
    LARGE_INTEGER due;
    due.QuadPart = -(left / 100); // relative, in 100 ns units
    if (timer == nullptr || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        Sleep(static_cast<DWORD>(left / 1'000'000));
        return;
    }
    WaitForSingleObject(timer, INFINITE);
}

double cpuSeconds() {
    FILETIME created;
    FILETIME exited;
    FILETIME kernel;
    FILETIME user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>(uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

} // namespace windowed
