#include "platform/windowed/windowed_show.h"

#include <cstdio>

#include "shell/show.h"

namespace windowed {

WindowedShow::WindowedShow(const Options& commandLine)
    : options(commandLine), pacing(options.speed, 0) {}

int WindowedShow::run(uint64_t at) {
    runStats = RunStats{};
    keys = KeyRouter{};
    if (options.play) {
        keys.play(options.keys);
    }
    pacing = Pacing(options.speed, windowed::now_ns());
    printedEver = 0;
    abandon = false;
    seekTarget = 0;
    opening = at != 0;
    if (opening) {
        seekTo(at);
    }
    int code = 0;
    for (;;) {
        frameNumber = 0;
        printedThisRun = 0;
        runAgain = false;
        // The history's and a script's keys for before the show are typed
        // after frame 0.
        code = vga::runFromPowerOn(*this, [this] {
            keys.rewind();
            keys.afterFrame(0);
        });
        if (runAgain) {
            continue; // a seek back: the show again from power-on
        }
        if (code != vga::EXIT_STOPPED && seekTarget != 0) {
            // A seek forward ran past the show's end: its last frame, held.
            if (opening) {
                std::fprintf(stderr, "intro: the show ends at frame %llu: shown from there\n",
                             static_cast<unsigned long long>(frameNumber));
            }
            seekTo(frameNumber);
            continue;
        }
        break;
    }
    runStats.resyncs = pacing.resyncs();
    // A second close request abandons the show: the person asked twice to end.
    return code == vga::EXIT_STOPPED ? 0 : code;
}

void WindowedShow::seekTo(uint64_t target) {
    seekTarget = target;
    seekStart_ns = windowed::now_ns();
    ++runStats.seeks;
}

void WindowedShow::frame(const vga::State& state, vga::FrameKind kind) {
    current = &state;
    ++frameNumber;
    if (frameNumber < seekTarget) {
        // On the way to the frame a seek is for: unpaced, unpresented.
        ++runStats.seekFrames;
        keys.afterFrame(frameNumber);
        if (frameNumber % SEEK_SLICE == 0) {
            seekGoesOn(frameNumber);
        }
        return;
    }
    runStats.frame(kind, windowed::now_ns());
    // Keys typed from here on (by the keyboard) are typed after this frame,
    // as intro-capture types them.
    keys.reached(frameNumber);
    frameTaken(state, frameNumber);
    if (frameNumber == seekTarget) {
        seekTarget = 0;
        keys.pause().hold();
        pacing.stepped(*this);
        const int64_t took = windowed::now_ns() - seekStart_ns;
        runStats.seekTime.add(took);
        seekArrived(frameNumber, opening, took);
        opening = false;
    } else {
        pacing.frame(*this, kind, DetailLevel);
    }
    holdWhilePaused();
    // The keys that come after this frame (a script's, the history's).
    keys.afterFrame(frameNumber);
    // Here, not while a toolkit delivers an event: the stop must not unwind
    // through its frames.
    if (abandon) {
        vga::stop();
    }
}

void WindowedShow::holdWhilePaused() {
    for (;;) {
        pacing.hold(*this, keys.pause());
        const int step = keys.pause().takeStep();
        if (step == 0) {
            return; // going on
        }
        const uint64_t back = step < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(step)) : 0;
        const uint64_t target = step > 0             ? frameNumber + static_cast<uint64_t>(step)
                                : back < frameNumber ? frameNumber - back
                                                     : 1;
        if (target == frameNumber) {
            continue; // back from frame 1: nowhere to go
        }
        seekTo(target);
        if (target < frameNumber) {
            runAgain = true;
            vga::stop();
        }
        return; // forward: the frames up to it are run through unpresented
    }
}

void WindowedShow::print(const char* bytes, size_t count) {
    // A run again from power-on prints what an earlier run printed: once is
    // enough.
    const uint64_t start = printedThisRun;
    printedThisRun += count;
    if (printedThisRun <= printedEver) {
        return;
    }
    const size_t skip = printedEver > start ? static_cast<size_t>(printedEver - start) : 0;
    printedEver = printedThisRun;
    std::fwrite(bytes + skip, 1, count - skip, stdout);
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
