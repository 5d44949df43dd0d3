// What a seek costs in the windowed core (the steps back and forward while
// paused, --at, the page's at=): the show run again from power-on with the
// run's keys, unpaced and unpresented, to the frame asked for, and that frame
// presented. Each iteration is one whole seek through windowed::WindowedShow,
// as the windows and the page do it, with a window that draws nothing.
//   SeekLastFrameOfAPass: to frame 4,758, the last of one whole pass (the
//     Escape of --pass typed after frame 4,694; the exit fade after it).
//   SeekRandomKeyRun: to frame 12,000 of a run with 582 random command keys
//     (bench/random-12000.keys: + - space Enter 1-4, 1 to 40 frames apart,
//     so paced and unpaced frames in turn).
//   StepBackAfter5000Frames, StepBackAfter1000000Frames: one step back (F9)
//     while paused on frame 5,000 or 1,000,000 of a run with random command
//     keys, reached by --at (which keeps checkpoints on its way): from the
//     newest checkpoint before it, not from power-on, so that both cost
//     about the same. Counters: the checkpoints kept, the memory they hold
//     (checkpoint_bytes) and the most they may hold (budget_bytes).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/vga/key_script.h"
#include "platform/windowed/windowed_show.h"

namespace {

// Opens on the frame of --at and ends there (two closes).
class SeekOnly : public windowed::WindowedShow {
  public:
    explicit SeekOnly(const windowed::Options& options) : WindowedShow(options) {}

  private:
    void draw(const vga::State&) override {}
    void pollEvents() override {
        if (keyRouter().pause().paused()) {
            route(windowed::InputAction::of(windowed::InputAction::Kind::Close));
            route(windowed::InputAction::of(windowed::InputAction::Kind::Close));
        }
    }
    void toggleFullscreen() override {}
    void screenshot(const vga::State&, uint64_t) override {}
    void showPaused(bool) override {}
    void print(const char*, size_t) override {}
};

void seek(benchmark::State& state, const std::vector<vga::KeyPress>& keys, uint64_t frame) {
    windowed::Options options;
    options.play = true;
    options.keys = keys;
    options.at = frame;
    uint64_t reached = 0;
    for (auto _ : state) {
        SeekOnly show(options);
        show.run();
        reached = show.frames();
    }
    if (reached != frame) {
        state.SkipWithError("the seek did not reach its frame");
    }
    state.counters["frames"] = static_cast<double>(frame);
    state.counters["frames_per_s"] = benchmark::Counter(
        static_cast<double>(frame), benchmark::Counter::kIsIterationInvariantRate);
}

void SeekLastFrameOfAPass(benchmark::State& state) {
    seek(state, {{4694, 27}}, 4758);
}
BENCHMARK(SeekLastFrameOfAPass)->Unit(benchmark::kMillisecond);

void SeekRandomKeyRun(benchmark::State& state) {
    std::string error;
    std::vector<vga::KeyPress> keys;
    if (!vga::readKeysArgument("@" INTRO_BENCH_DIR "/random-12000.keys", keys, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    seek(state, keys, 12000);
}
BENCHMARK(SeekRandomKeyRun)->Unit(benchmark::kMillisecond);

// Paused on the frame of --at, steps back once per iteration of `state`,
// then ends (two closes).
class StepsBack : public windowed::WindowedShow {
  public:
    StepsBack(const windowed::Options& options, benchmark::State& timing)
        : WindowedShow(options), state(timing) {}
    uint64_t arrivedFirst = 0;
    size_t checkpointBytes = 0;
    size_t checkpointCount = 0;
    size_t budgetBytes = 0;

  private:
    void draw(const vga::State&) override {}
    void pollEvents() override {}
    void seekArrived(uint64_t frameNumber, bool, int64_t) override {
        if (arrivedFirst == 0) {
            arrivedFirst = frameNumber;
        }
        checkpointBytes = checkpoints().bytes();
        checkpointCount = checkpoints().count();
        budgetBytes = checkpoints().budget();
        if (state.KeepRunning()) {
            route(windowed::InputAction::step(-1));
        } else {
            route(windowed::InputAction::of(windowed::InputAction::Kind::Close));
            route(windowed::InputAction::of(windowed::InputAction::Kind::Close));
        }
    }
    void toggleFullscreen() override {}
    void screenshot(const vga::State&, uint64_t) override {}
    void showPaused(bool) override {}
    void print(const char*, size_t) override {}

    benchmark::State& state;
};

// Command keys (+ - space Enter 1-4) 20 to 420 frames apart, up to `frames`.
std::vector<vga::KeyPress> randomCommands(uint64_t frames) {
    std::mt19937 random(35);
    const char commands[] = "+-- \r1234";
    std::vector<vga::KeyPress> keys;
    for (uint64_t at = 140; at < frames; at += 20 + random() % 400) {
        keys.push_back({at, static_cast<uint8_t>(commands[random() % (sizeof commands - 1)])});
    }
    return keys;
}

void stepBackAfter(benchmark::State& state, uint64_t history) {
    windowed::Options options;
    options.play = true;
    options.keys = randomCommands(history);
    options.at = history;
    StepsBack show(options, state);
    show.run();
    if (show.arrivedFirst != history) {
        state.SkipWithError("the seek did not reach its frame");
    }
    state.counters["history_frames"] = static_cast<double>(history);
    state.counters["checkpoints"] = static_cast<double>(show.checkpointCount);
    state.counters["checkpoint_bytes"] = static_cast<double>(show.checkpointBytes);
    state.counters["budget_bytes"] = static_cast<double>(show.budgetBytes);
}

void StepBackAfter5000Frames(benchmark::State& state) {
    stepBackAfter(state, 5'000);
}
BENCHMARK(StepBackAfter5000Frames)->Unit(benchmark::kMillisecond);

void StepBackAfter1000000Frames(benchmark::State& state) {
    stepBackAfter(state, 1'000'000);
}
BENCHMARK(StepBackAfter1000000Frames)->Unit(benchmark::kMillisecond);

} // namespace
