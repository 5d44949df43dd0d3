#include "platform/win32/front_end.h"

#include <cstdio>

#include "platform/files/outputs.h"
#include "platform/win32/png.h"
#include "platform/windowed/screenshot.h"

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

} // namespace windowed

namespace win32 {

void FrontEnd::frameTaken(const vga::State& state, uint64_t frameNumber) {
    if (frameNumber != freeze) {
        return;
    }
    screen.present(state);
    const RECT client = screen.clientOnScreen();
    std::printf("frozen at frame %llu, client area %ld %ld %ld %ld\n",
                static_cast<unsigned long long>(frameNumber), client.left, client.top,
                client.right - client.left, client.bottom - client.top);
    std::fflush(stdout);
    // The frame stays (repainted when uncovered) until the window is closed.
    while (!closeSeen) {
        WaitMessage();
        pollEvents();
    }
    vga::stop();
}

void FrontEnd::pollEvents() {
    screen.pump();
    windowed::InputAction actions[16];
    for (int n = screen.takeActions(actions, 16); n > 0; n = screen.takeActions(actions, 16)) {
        for (int i = 0; i < n; ++i) {
            closeSeen = closeSeen || actions[i].kind == windowed::InputAction::Kind::Close;
            route(actions[i]);
        }
    }
}

void FrontEnd::screenshot(const vga::State& state, uint64_t frameNumber) {
    screen.notice(windowed::takeScreenshot(options.shots, frameNumber, shotsFolderReady,
                                           files::prepareFolder,
                                           [&state](const std::string& path, std::string& error) {
                                               return writeFramePng(path, state, error);
                                           }));
}

} // namespace win32
