#include "platform/windowed/windowed_show.h"

#include <cstdio>

#include "shell/show.h"

namespace windowed {

WindowedShow::WindowedShow(const Options& commandLine)
    : options(commandLine), pacing(options.speed, 0) {}

int WindowedShow::run() {
    runStats = RunStats{};
    keys = KeyRouter{};
    if (options.play) {
        keys.play(options.keys);
    }
    pacing = Pacing(options.speed, windowed::now_ns());
    frameNumber = 0;
    abandon = false;
    // A script's keys for before the show are typed after frame 0.
    const int code = vga::runFromPowerOn(*this, [this] { keys.afterFrame(0); });
    runStats.resyncs = pacing.resyncs();
    // A second close request abandons the show: the person asked twice to end.
    return code == vga::EXIT_STOPPED ? 0 : code;
}

void WindowedShow::frame(const vga::State& state, vga::FrameKind kind) {
    current = &state;
    ++frameNumber;
    runStats.frame(kind, windowed::now_ns());
    frameTaken(state, frameNumber);
    // Keys typed from here on (by the keyboard or a script) are typed after
    // this frame, as intro-capture types them.
    keys.afterFrame(frameNumber);
    if (keys.pause().frameArrived()) {
        pacing.stepped(*this);
    } else {
        pacing.frame(*this, kind, DetailLevel);
    }
    pacing.hold(*this, keys.pause());
    // Here, not while a toolkit delivers an event: the stop must not unwind
    // through its frames.
    if (abandon) {
        vga::stop();
    }
}

void WindowedShow::print(const char* bytes, size_t count) {
    std::fwrite(bytes, 1, count, stdout);
    std::fflush(stdout);
}

void WindowedShow::sleepUntil_ns(int64_t deadline_ns) {
    windowed::sleepUntil_ns(deadline_ns);
    if (options.stats) {
        runStats.wakeLate.add(windowed::now_ns() - deadline_ns);
    }
}

void WindowedShow::present() {
    draw(*current);
    runStats.presented(windowed::now_ns());
    pollEvents();
    keys.service();
    if (keys.pause().paused() != shownPaused) {
        shownPaused = keys.pause().paused();
        showPaused(shownPaused);
    }
}

void WindowedShow::route(const InputAction& action) {
    switch (keys.act(action)) {
    case KeyRouter::Outcome::ToggleFullscreen:
        toggleFullscreen();
        break;
    case KeyRouter::Outcome::Abandon:
        abandon = true;
        break;
    case KeyRouter::Outcome::Screenshot:
        screenshot(*current, frameNumber);
        break;
    case KeyRouter::Outcome::Continue:
        break;
    }
}

} // namespace windowed
