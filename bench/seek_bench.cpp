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
#include <benchmark/benchmark.h>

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

} // namespace
