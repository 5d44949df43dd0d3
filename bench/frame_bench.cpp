// The hot paths of the show on the software VGA machine (quiet listener), each
// against the floor: what any frame must cost at least, a clear of the
// virtualScreen rows the scroller must clear (46-68) plus one copy of every
// byte the frame moves to the screen. The loop-frame cases time the floor
// beside every frame, in the same run, and report the ratio (x_floor);
// bench/ratios.sh prints every figure as a multiple of the floor.
//
// State is set as the show sets it: the show runs from power-on to a loop frame
// and is stopped there, at its key check; then the stages run directly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>

#include "palette/cycle.h"
#include "palette/fader.h"
#include "platform/vga/machine.h"
#include "resources/picture.h"
#include "scroller/band.h"
#include "scroller/scroller.h"
#include "shared/memory.h"
#include "shared/services.h"
#include "shell/show.h"
#include "window/pages.h"
#include "window/transitions.h"

namespace {

constexpr uint32_t FADE_IN_DONE = 128; // recorded frames before loop frame 1
constexpr uint16_t BAND_SPAN = 280;
// Rows of 280 the band moves: 21 band rows, 2 separator lines, 12 reflection.
constexpr int BAND_ROWS_MOVED = 21 + 2 + 12;

// Runs the show from power-on and stops it at the key check of loop frame
// `loopFrame`, with the keys of `keys` (ASCII, typed before the show starts;
// they are read one per loop frame from loop frame 1 on).
class StopAtLoopFrame : public vga::Listener {
  public:
    explicit StopAtLoopFrame(uint32_t loopFrame) : target(loopFrame) {}
    void frame(const vga::State&, vga::FrameKind) override { ++frames; }
    void pollInput() override {
        if (frames >= FADE_IN_DONE + target) {
            vga::stop();
        }
    }

  private:
    uint32_t target;
    uint32_t frames = 0;
};

void runShowTo(uint32_t loopFrame, const char* keys = "") {
    StopAtLoopFrame stopper(loopFrame);
    vga::reset();
    for (const char* k = keys; *k != 0; ++k) {
        vga::typeKey(static_cast<uint8_t>(*k));
    }
    vga::attach(&stopper);
    vga::run();
    vga::attach(nullptr); // quiet from here on
}

// One frame of the loop, as the show runs it, with no key waiting.
inline void loopFrame() {
    renderScroller();
    windowFrame();
    cycleFrame();
    if (keyWaiting()) {
        readKey();
    }
}

// Keeps the window in a transition: when one ends, the next starts at once,
// as it does when its rest has run out, with the next page drawn ahead as the
// frames of the rest draw it.
inline void holdTransition() {
    if (windowStep == 0) {
        windowIdle = WINDOW_REST_FRAMES;
        windowStep = TransitionTable[transitionIndex][RECORD_STEPS];
        for (int n = 0; n < WINDOW_REST_FRAMES; ++n) {
            preparePage();
        }
    }
}

// Keeps the window resting.
inline void holdRest() {
    if (windowIdle < 2) {
        windowIdle = WINDOW_REST_FRAMES;
    }
}

// Loop frame 158 starts the second transition, with page 0 in pageBuffer; loop
// frame 40 lies in the rest after the first.
constexpr uint32_t IN_TRANSITION = 158;
constexpr uint32_t IN_REST = 40;

// The floor of one loop frame: the clear of rows 46-68 of a 64,000-byte
// buffer (of all of it, with WHOLE_CLEAR: the floor before the scroller
// cleared only those rows), the band's 35 rows of 280 to the screen, the
// window strip in and out.
template <bool WHOLE_CLEAR = false> void floorWork() {
    static uint8_t screen[SCREEN_BYTES];
    static uint8_t work[SCREEN_BYTES];
    static uint8_t strip[WINDOW_BYTES];
    if (WHOLE_CLEAR) {
        std::memset(work, 0, SCREEN_BYTES);
    } else {
        std::memset(work + CLEAR_FIRST_ROW * 320, 0, CLEAR_ROWS * 320);
    }
    for (int r = 0; r < BAND_ROWS_MOVED; ++r) {
        std::memcpy(screen + (165 + r) * 320 + 20, work + (47 + r) * 320 + 20, BAND_SPAN);
    }
    std::memcpy(strip, work, WINDOW_BYTES);
    std::memcpy(screen + 64 * 320, strip, WINDOW_BYTES);
    benchmark::ClobberMemory();
}

void BM_Floor(benchmark::State& state) {
    for (auto _ : state) {
        floorWork();
    }
}
BENCHMARK(BM_Floor);

// Times `frame` (the case's time) and the floors right after it, iteration
// by iteration, and reports the floor and the case as a multiple of it
// (x_floor; x_whole_clear against the floor with the whole clear); `hold`
// runs untimed after each.
template <typename Frame, typename Hold>
void besideFloor(benchmark::State& state, Frame frame, Hold hold) {
    using Clock = std::chrono::steady_clock;
    Clock::duration frames{};
    Clock::duration floors{};
    Clock::duration wholeFloors{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        frame();
        benchmark::ClobberMemory();
        const Clock::time_point between = Clock::now();
        floorWork();
        const Clock::time_point floorEnd = Clock::now();
        floorWork<true>();
        const Clock::time_point end = Clock::now();
        frames += between - start;
        floors += floorEnd - between;
        wholeFloors += end - floorEnd;
        state.SetIterationTime(std::chrono::duration<double>(between - start).count());
        hold();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_ns"] = std::chrono::duration<double, std::nano>(floors).count() / n;
    const auto ratio = [&](Clock::duration floor) {
        return floor.count() == 0
                   ? 0.0
                   : static_cast<double>(frames.count()) / static_cast<double>(floor.count());
    };
    state.counters["x_floor"] = ratio(floors);
    state.counters["x_whole_clear"] = ratio(wholeFloors);
}

void BM_LoopFrameLevel3Transition(benchmark::State& state) {
    runShowTo(IN_TRANSITION);
    besideFloor(state, loopFrame, holdTransition);
}
BENCHMARK(BM_LoopFrameLevel3Transition)->UseManualTime();

void BM_LoopFrameLevel3Rest(benchmark::State& state) {
    runShowTo(IN_REST);
    besideFloor(state, loopFrame, holdRest);
}
BENCHMARK(BM_LoopFrameLevel3Rest)->UseManualTime();

void BM_LoopFrameLevel1Transition(benchmark::State& state) {
    runShowTo(IN_TRANSITION, "2");
    besideFloor(state, loopFrame, holdTransition);
}
BENCHMARK(BM_LoopFrameLevel1Transition)->UseManualTime();

void BM_LoopFrameLevel1Rest(benchmark::State& state) {
    runShowTo(IN_REST, "2");
    besideFloor(state, loopFrame, holdRest);
}
BENCHMARK(BM_LoopFrameLevel1Rest)->UseManualTime();

// renderScroller includes presentBand, as in the show.
void BM_renderScroller(benchmark::State& state) {
    runShowTo(IN_REST);
    for (auto _ : state) {
        renderScroller();
    }
}
BENCHMARK(BM_renderScroller);

void BM_presentBandLevel3(benchmark::State& state) {
    runShowTo(IN_REST);
    for (auto _ : state) {
        presentBand();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_presentBandLevel3);

void BM_presentBandLevel1(benchmark::State& state) {
    runShowTo(IN_REST, "2");
    for (auto _ : state) {
        presentBand();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_presentBandLevel1);

// A page at rest: the identity map over page 0, every row with its zero tests.
void BM_composeWindow(benchmark::State& state) {
    runShowTo(IN_REST);
    const uint8_t* identity = recordMap(TransitionTable[0], 0);
    for (auto _ : state) {
        composeWindow(identity);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_composeWindow);

// The tick with its upload of 208 colours (waitRetrace and writeDac of the
// software machine).
void BM_cycleTick(benchmark::State& state) {
    runShowTo(IN_REST);
    for (auto _ : state) {
        cycleTick();
    }
}
BENCHMARK(BM_cycleTick);

// Fade-in steps from black; after every 64 the fade starts over (not timed).
void BM_fadeInStep(benchmark::State& state) {
    runShowTo(IN_REST);
    loadPicturePalette();
    copyHighlightColours();
    uint8_t step = 0;
    for (auto _ : state) {
        if (step == 0) {
            state.PauseTiming();
            std::memset(currentPalette.rgb, 0, sizeof currentPalette.rgb);
            fadeSetup();
            state.ResumeTiming();
        }
        fadeInStep();
        step = static_cast<uint8_t>((step + 1) % FADE_STEPS);
    }
}
BENCHMARK(BM_fadeInStep);

// The picture onto the screen and the window ground saved.
void BM_decodePicture(benchmark::State& state) {
    runShowTo(IN_REST);
    for (auto _ : state) {
        decodePicture();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_decodePicture);

} // namespace
