#include "platform/win32/front_end.h"

#include <cstdio>

namespace desktop {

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

} // namespace desktop

namespace win32 {

void FrontEnd::start() {
    runStats = desktop::RunStats{};
    keys = desktop::KeyRouter{};
    grid = desktop::RetraceGrid(desktop::now_ns());
    lastPump_ns = desktop::now_ns();
}

int FrontEnd::finish(int code) {
    runStats.resyncs = grid.resyncs();
    // A second close request abandons the show: the person asked twice to end.
    return code == vga::EXIT_STOPPED ? 0 : code;
}

int FrontEnd::run() {
    start();
    vga::attach(this);
    vga::reset();
    const int code = vga::run();
    vga::attach(nullptr);
    return finish(code);
}

void FrontEnd::show(const vga::State& state) {
    screen.present(state);
    ++runStats.presents;
    if (record) {
        runStats.present_ns.push_back(desktop::now_ns()); // when the present returned
    }
    if (pumpEvents()) {
        vga::stop();
    }
}

void FrontEnd::frame(const vga::State& state, vga::FrameKind kind) {
    if (desktop::paceFrame(grid, kind, runStats, record)) {
        show(state);
    }
}

void FrontEnd::print(const char* bytes, size_t count) {
    std::fwrite(bytes, 1, count, stdout);
    std::fflush(stdout);
}

void FrontEnd::pollInput() {
    // Presents pump the messages; this covers a show that checks keys without
    // presenting at the same rate.
    if (desktop::now_ns() - lastPump_ns >=
        desktop::RETRACE_PERIOD_NUM_NS / desktop::RETRACE_PERIOD_DEN) {
        if (pumpEvents()) {
            vga::stop();
        }
    }
}

bool FrontEnd::pumpEvents() {
    lastPump_ns = desktop::now_ns();
    screen.pump();
    // Acted on outside the window procedure: vga::stop() must not unwind
    // through the system's frames.
    bool abandon = false;
    desktop::InputAction actions[16];
    for (int n = screen.takeActions(actions, 16); n > 0; n = screen.takeActions(actions, 16)) {
        for (int i = 0; i < n; ++i) {
            const desktop::KeyRouter::Outcome outcome = keys.act(actions[i]);
            if (outcome == desktop::KeyRouter::Outcome::ToggleFullscreen) {
                screen.toggleFullscreen();
            } else if (outcome == desktop::KeyRouter::Outcome::Abandon) {
                abandon = true;
            }
        }
    }
    keys.service();
    return abandon;
}

} // namespace win32
