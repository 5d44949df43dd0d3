#include "platform/sdl/front_end.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace desktop {

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

void sleepUntil_ns(int64_t deadline_ns) {
    // An absolute deadline: an interrupted or late-woken sleep does not add up.
    timespec t{};
    t.tv_sec = static_cast<time_t>(deadline_ns / 1'000'000'000);
    t.tv_nsec = static_cast<long>(deadline_ns % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

int FrontEnd::run() {
    runStats = RunStats{};
    keys = KeyRouter{};
    grid = RetraceGrid(now_ns());
    lastPump_ns = now_ns();
    vga::attach(this);
    vga::reset();
    const int code = vga::run();
    vga::attach(nullptr);
    runStats.resyncs = grid.resyncs();
    // A second close request abandons the show: the person asked twice to end.
    return code == vga::EXIT_STOPPED ? 0 : code;
}

void FrontEnd::show(const vga::State& state) {
    screen.present(state);
    ++runStats.presents;
    if (record) {
        runStats.present_ns.push_back(now_ns()); // when the present returned
    }
    pumpEvents();
}

void FrontEnd::frame(const vga::State& state, vga::FrameKind kind) {
    if (paceFrame(grid, kind, runStats, record)) {
        show(state);
    }
}

void FrontEnd::print(const char* bytes, size_t count) {
    std::fwrite(bytes, 1, count, stdout);
    std::fflush(stdout);
}

void FrontEnd::pollInput() {
    // Presents pump the events; this covers a show that checks keys without
    // presenting (it never does at present) at the same rate.
    if (now_ns() - lastPump_ns >= RETRACE_PERIOD_NUM_NS / RETRACE_PERIOD_DEN) {
        pumpEvents();
    }
}

void FrontEnd::pumpEvents() {
    lastPump_ns = now_ns();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const KeyRouter::Outcome outcome = keys.act(mapEvent(event));
        if (outcome == KeyRouter::Outcome::ToggleFullscreen) {
            screen.toggleFullscreen();
        } else if (outcome == KeyRouter::Outcome::Abandon) {
            vga::stop();
        }
    }
    keys.service();
}

} // namespace desktop
