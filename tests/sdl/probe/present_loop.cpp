// desktop-present-loop: the window's presenting alone, for comparison with
// intro's CPU time. Opens the same window as intro, presents a fixed mode-13h
// frame on the same 70.086 Hz grid for N seconds (default 20) and prints the
// same figures as intro --stats.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

#include "platform/sdl/display.h"
#include "platform/sdl/front_end.h"
#include "platform/windowed/retrace_grid.h"

namespace {
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
vga::State screen;
} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    sdl::Display display;
    std::string error;
    bool noDisplay = false;
    if (SDL_Init(0) != 0 || !display.open(windowed::DisplayOptions{}, error, noDisplay)) {
        std::fprintf(stderr, "desktop-present-loop: %s\n", error.c_str());
        return 1;
    }
    screen.mode = 0x13;
    for (int i = 0; i < 320 * 200; ++i) {
        screen.vram[i] = static_cast<uint8_t>(i % 320);
    }
    for (int i = 0; i < 768; ++i) {
        screen.dac[i] = static_cast<uint8_t>(i % 64);
    }
    const double cpuStart = cpuSeconds();
    const int64_t start = windowed::now_ns();
    windowed::RetraceGrid grid(start);
    uint64_t presents = 0;
    while (windowed::now_ns() - start < static_cast<int64_t>(seconds * 1e9)) {
        windowed::sleepUntil_ns(grid.retrace(windowed::now_ns()));
        display.present(screen);
        ++presents;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }
    const double elapsed = static_cast<double>(windowed::now_ns() - start) / 1e9;
    const double cpu = cpuSeconds() - cpuStart;
    std::fprintf(stderr, "presents: %llu (%.3f per second)\ncpu: %.2f s in %.2f s (%.1f %%)\n",
                 static_cast<unsigned long long>(presents), static_cast<double>(presents) / elapsed,
                 cpu, elapsed, 100.0 * cpu / elapsed);
    SDL_Quit();
    return 0;
}
