#include "platform/sdl/front_end.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/desktop/screenshot.h"
#include "platform/headless/files.h"
#include "platform/headless/png_frame.h"
#include "shell/show.h"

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

} // namespace desktop

namespace sdl {

FrontEnd::FrontEnd(Display& display, const desktop::Options& commandLine)
    : screen(display), options(commandLine), pacing(options.speed, 0) {}

int FrontEnd::run() {
    runStats = desktop::RunStats{};
    keys = desktop::KeyRouter{};
    if (options.play) {
        keys.play(options.keys);
    }
    pacing = desktop::Pacing(options.speed, desktop::now_ns());
    frameNumber = 0;
    abandon = false;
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
    runStats.frame(kind, desktop::now_ns());
    // Keys typed from here on (by the keyboard or a script) are typed after
    // this frame, as intro-capture types them.
    keys.afterFrame(frameNumber);
    if (keys.pause().frameArrived()) {
        pacing.stepped(*this);
    } else {
        pacing.frame(*this, kind, DetailLevel);
    }
    pacing.hold(*this, keys.pause());
    if (abandon) {
        vga::stop();
    }
}

void FrontEnd::print(const char* bytes, size_t count) {
    std::fwrite(bytes, 1, count, stdout);
    std::fflush(stdout);
}

void FrontEnd::sleepUntil_ns(int64_t deadline_ns) {
    desktop::sleepUntil_ns(deadline_ns);
    if (options.stats) {
        runStats.wakeLate.add(desktop::now_ns() - deadline_ns);
    }
}

void FrontEnd::present() {
    screen.present(*current);
    runStats.presented(desktop::now_ns());
    pumpEvents();
}

void FrontEnd::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (keys.act(mapEvent(event))) {
        case desktop::KeyRouter::Outcome::ToggleFullscreen:
            screen.toggleFullscreen();
            break;
        case desktop::KeyRouter::Outcome::Abandon:
            abandon = true;
            break;
        case desktop::KeyRouter::Outcome::Screenshot:
            screenshot();
            break;
        case desktop::KeyRouter::Outcome::Continue:
            break;
        }
    }
    keys.service();
    if (keys.pause().paused() != shownPaused) {
        shownPaused = keys.pause().paused();
        screen.showPaused(shownPaused);
    }
}

void FrontEnd::screenshot() {
    std::string error;
    if (!shotsFolderReady && !headless::prepareFolder(options.shots, error)) {
        std::fprintf(stderr, "intro: screenshot not written: --shots %s\n", error.c_str());
        return;
    }
    shotsFolderReady = true;
    const std::string path = options.shots + "/" + desktop::screenshotName(frameNumber);
    if (headless::writeFramePng(path, *current, error)) {
        std::fprintf(stderr, "intro: screenshot %s\n", path.c_str());
    } else {
        std::fprintf(stderr, "intro: screenshot not written: %s\n", error.c_str());
    }
}

} // namespace sdl
