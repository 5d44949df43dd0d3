#include "platform/win32/front_end.h"

#include <cstdio>
#include <utility>

#include "shell/show.h"

namespace win32 {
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

FrontEnd::FrontEnd(Window& window, FrontEndOptions frontEndOptions)
    : screen(window), options(std::move(frontEndOptions)), pacing(options.speed, 0) {}

int FrontEnd::run() {
    runStats = desktop::RunStats{};
    keys = desktop::KeyRouter{};
    if (options.play) {
        keys.play(options.script);
    }
    pacing = desktop::Pacing(options.speed, win32::now_ns());
    frameNumber = 0;
    lastPresent_ns = win32::now_ns();
    abandon = false;
    closeSeen = false;
    vga::attach(this);
    vga::reset();
    keys.afterFrame(0); // a script's keys for before the show
    const int code = vga::run();
    vga::attach(nullptr);
    runStats.resyncs = pacing.resyncs();
    // A second close request abandons the show: the person asked twice to end.
    return code == vga::EXIT_STOPPED ? 0 : code;
}

void FrontEnd::frame(const vga::State& state, vga::FrameKind kind) {
    current = &state;
    ++frameNumber;
    ++runStats.showFrames;
    if (kind == vga::FrameKind::KeyCheck) {
        const int64_t now = win32::now_ns();
        if (runStats.loopFrames++ == 0) {
            runStats.firstLoopFrame_ns = now;
        }
        runStats.lastLoopFrame_ns = now;
    }
    if (frameNumber == options.freezeFrame) {
        standStill();
    }
    // Keys typed from here on (by the keyboard or a script) are typed after
    // this frame, as intro-capture types them.
    keys.afterFrame(frameNumber);
    if (keys.pause().frameArrived()) {
        pacing.stepped(*this);
    } else {
        pacing.frame(*this, kind, DetailLevel);
    }
    pacing.hold(*this, keys.pause());
    // Outside the window procedure: the stop must not unwind the system's
    // frames.
    if (abandon) {
        vga::stop();
    }
}

void FrontEnd::standStill() {
    screen.present(*current);
    const RECT client = screen.clientOnScreen();
    std::printf("frozen at frame %llu, client area %ld %ld %ld %ld\n",
                static_cast<unsigned long long>(frameNumber), client.left, client.top,
                client.right - client.left, client.bottom - client.top);
    std::fflush(stdout);
    // The frame stays (repainted when uncovered) until the window is closed.
    while (!closeSeen) {
        WaitMessage();
        pumpEvents();
    }
    vga::stop();
}

void FrontEnd::print(const char* bytes, size_t count) {
    std::fwrite(bytes, 1, count, stdout);
    std::fflush(stdout);
}

void FrontEnd::sleepUntil_ns(int64_t deadline_ns) {
    win32::sleepUntil_ns(deadline_ns);
    if (options.stats) {
        runStats.wakeLate.add(win32::now_ns() - deadline_ns);
    }
}

void FrontEnd::present() {
    screen.present(*current);
    ++runStats.presents;
    const int64_t now = win32::now_ns();
    if (options.stats && runStats.presents > 1) {
        runStats.presentGaps.add(now - lastPresent_ns);
    }
    lastPresent_ns = now;
    pumpEvents();
}

void FrontEnd::pumpEvents() {
    screen.pump();
    desktop::InputAction actions[16];
    for (int n = screen.takeActions(actions, 16); n > 0; n = screen.takeActions(actions, 16)) {
        for (int i = 0; i < n; ++i) {
            closeSeen = closeSeen || actions[i].kind == desktop::InputAction::Kind::Close;
            switch (keys.act(actions[i])) {
            case desktop::KeyRouter::Outcome::ToggleFullscreen:
                screen.toggleFullscreen();
                break;
            case desktop::KeyRouter::Outcome::Abandon:
                abandon = true;
                break;
            case desktop::KeyRouter::Outcome::Screenshot:
                if (!shotNoted) {
                    std::fputs("intro: no screenshots in the Windows build (it has no PNG "
                               "writer); intro-capture makes the same frames\n",
                               stderr);
                    shotNoted = true;
                }
                break;
            case desktop::KeyRouter::Outcome::Continue:
                break;
            }
        }
    }
    keys.service();
    if (keys.pause().paused() != shownPaused) {
        shownPaused = keys.pause().paused();
        screen.showPaused(shownPaused);
    }
}

} // namespace win32
