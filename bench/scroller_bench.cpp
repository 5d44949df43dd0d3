// One scroller frame (clear, 24 slots, wave step, band and reflection at
// detail level 3) against a plain memset of the 64,000-byte virtualScreen,
// measured in the same run so their ratio is what counts.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/vga/machine.h"
#include "resources/font.h"
#include "scroller/scroller.h"
#include "scroller/wave.h"
#include "shared/memory.h"
#include "shell/show.h"

namespace {

void setUpScroller() {
    vga::reset(); // the machine at power-on, with the show's state at its start values
    resetShow();
    loadFontMetrics();
    fillWave();
    // Past the leading spaces, so that every slot holds a character.
    scrollState.scrollIndex = 40;
}

void BM_RenderScroller(benchmark::State& state) {
    setUpScroller();
    for (auto _ : state) {
        renderScroller();
        benchmark::DoNotOptimize(virtualScreen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * VIRTUAL_SCREEN_BYTES);
}
BENCHMARK(BM_RenderScroller);

void BM_Memset64000(benchmark::State& state) {
    for (auto _ : state) {
        std::memset(virtualScreen, 0, VIRTUAL_SCREEN_BYTES);
        benchmark::DoNotOptimize(virtualScreen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * VIRTUAL_SCREEN_BYTES);
}
BENCHMARK(BM_Memset64000);

} // namespace
