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
    runAgain = false;
    waiting.clear();
    kept.clear();
    cutsSeen = 0;
    opening = at != 0;
    if (opening) {
        seekTo(at);
    }
    vga::attach(this);
    powerOn();
    int code = 0;
    for (;;) {
        if (vga::step()) {
            if (frameNumber != 0) {
                kept.offer(frameNumber, printedThisRun);
            }
            continue;
        }
        if (vga::stopping()) {
            if (runAgain) {
                runAgain = false;
                restoreFor(seekTarget); // a seek back
                continue;
            }
            code = vga::EXIT_STOPPED;
            break;
        }
        code = vga::exitCode();
        if (seekTarget != 0) {
            // A seek forward ran past the show's end: its last frame, held.
            if (opening) {
                std::fprintf(stderr, "intro: the show ends at frame %llu: shown from there\n",
                             static_cast<unsigned long long>(frameNumber));
            }
            seekTo(frameNumber);
            restoreFor(frameNumber);
            continue;
        }
        break;
    }
    vga::attach(nullptr);
    endSeekShown();
    runStats.resyncs = pacing.resyncs();
    // A second close request abandons the show: the person asked twice to end.
    return code == vga::EXIT_STOPPED ? 0 : code;
}

void WindowedShow::powerOn() {
    vga::reset();
    frameNumber = 0;
    printedThisRun = 0;
    // The history's and a script's keys for before the show are typed after
    // frame 0.
    keys.rewind();
    keys.afterFrame(0);
}

void WindowedShow::restoreFor(uint64_t target) {
    uint64_t at = 0;
    uint64_t printed = 0;
    if (kept.restoreBefore(target, at, printed)) {
        frameNumber = at;
        printedThisRun = printed;
        keys.restoredAt(at);
    } else {
        powerOn();
    }
    seekFrom = frameNumber;
}

void WindowedShow::seekTo(uint64_t target) {
    seekTarget = target;
    seekFrom = frameNumber;
    seekStart_ns = windowed::now_ns();
    seekShownAt_ns = 0;
    ++runStats.seeks;
}

int WindowedShow::seekPercent() const {
    if (seekTarget <= seekFrom || frameNumber <= seekFrom) {
        return 0;
    }
    const uint64_t done = frameNumber - seekFrom;
    const uint64_t all = seekTarget - seekFrom;
    return done >= all ? 100 : static_cast<int>(done * 100 / all);
}

void WindowedShow::seekAnswers() {
    const int64_t now = windowed::now_ns();
    if (now - seekStart_ns < SEEK_SHOWN_NS ||
        (seekShownAt_ns != 0 && now - seekShownAt_ns < SEEK_SHOWN_EVERY_NS)) {
        return;
    }
    seekShownAt_ns = now;
    seekShown(seekPercent());
    pollEvents();
    keys.service();
    noticeCuts();
}

void WindowedShow::endSeekShown() {
    if (seekShownAt_ns != 0) {
        seekShownAt_ns = 0;
        seekShown(-1);
    }
}

void WindowedShow::noticeCuts() {
    if (keys.cuts() != cutsSeen) {
        cutsSeen = keys.cuts();
        kept.forgetFrom(frameNumber);
    }
}

// How often a seek looks at the clock.
constexpr uint64_t SEEK_CLOCK_FRAMES = 64;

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
        if (frameNumber % SEEK_CLOCK_FRAMES == 0) {
            seekAnswers();
        }
        if (abandon) {
            vga::stop();
        }
        return;
    }
    runStats.frame(kind, windowed::now_ns());
    // Keys typed from here on (by the keyboard) are typed after this frame,
    // as intro-capture types them.
    keys.reached(frameNumber);
    frameTaken(state, frameNumber);
    if (vga::stopping()) {
        return; // the front end has stopped the show here
    }
    if (frameNumber == seekTarget) {
        seekTarget = 0;
        endSeekShown();
        keys.pause().hold();
        pacing.stepped(*this);
        const int64_t took = windowed::now_ns() - seekStart_ns;
        runStats.seekTime.add(took);
        seekArrived(frameNumber, opening, took);
        opening = false;
        runStats.pacingBroken();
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
        // What waited for the show to stand here, in turn.
        actOnWaiting();
        if (abandon) {
            return;
        }
        const bool held = keys.pause().held();
        pacing.hold(*this, keys.pause());
        if (held) {
            runStats.pacingBroken(); // the time held is not the loop's
        }
        const int step = keys.pause().takeStep();
        if (step == 0) {
            if (!waiting.empty() && keys.pause().paused()) {
                continue;
            }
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
    noticeCuts();
    if (keys.pause().paused() != shownPaused) {
        shownPaused = keys.pause().paused();
        showPaused(shownPaused);
    }
}

bool WindowedShow::mustWait(const InputAction& action) const {
    if (action.kind == InputAction::Kind::Close) {
        return false; // a close does not wait: it ends a seek
    }
    const bool stepWaits = keys.pause().paused() && !keys.pause().held();
    return !waiting.empty() || seeking() || (stepWaits && action.kind != InputAction::Kind::Step);
}

void WindowedShow::route(const InputAction& action) {
    if (!mustWait(action)) {
        act(action);
        return;
    }
    if (action.kind == InputAction::Kind::None) {
        return;
    }
    if (action.kind == InputAction::Kind::Step && !waiting.empty() &&
        waiting.back().kind == InputAction::Kind::Step) {
        // Steps in a row add up, as they do before the show moves.
        const int64_t sum = int64_t{waiting.back().frames} + action.frames;
        constexpr int64_t MOST = 1'000'000'000;
        waiting.back().frames = static_cast<int>(sum > MOST ? MOST : sum < -MOST ? -MOST : sum);
        return;
    }
    if (waiting.size() < MOST_WAITING) {
        waiting.push_back(action);
    }
}

void WindowedShow::actOnWaiting() {
    while (!waiting.empty() && !seeking()) {
        const InputAction action = waiting.front();
        const bool stepWaits = keys.pause().paused() && !keys.pause().held();
        if (stepWaits && action.kind != InputAction::Kind::Step) {
            return; // the step first
        }
        waiting.pop_front();
        act(action);
    }
}

void WindowedShow::act(const InputAction& action) {
    if (action.kind == InputAction::Kind::Close && seeking()) {
        // The seek ends where it stands; the show closes from there.
        seekTarget = 0;
        opening = false;
        endSeekShown();
        waiting.clear();
        runStats.pacingBroken();
    }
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
    noticeCuts();
}

} // namespace windowed
