// intro: the show in a window on the desktop.
#include <SDL.h>
#include <cstdio>
#include <sys/resource.h>

#include "platform/sdl/front_end.h"
#include "platform/sdl/options.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    desktop::Options options;
    if (const int code = desktop::readCommandLine(argc, argv, options, INTRO_VERSION); code >= 0) {
        return code;
    }
    std::string error;
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "intro: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    int code = 0;
    {
        desktop::Display display;
        bool noDisplay = false;
        if (!display.open(options.display, error, noDisplay)) {
            std::fprintf(stderr, "intro: %s.\n", error.c_str());
            if (noDisplay) {
                std::fputs(desktop::NO_DISPLAY_HELP, stderr);
            }
            code = noDisplay ? 3 : 1;
        } else {
            desktop::FrontEnd frontEnd(display, options.stats);
            const int64_t start = desktop::now_ns();
            const double cpuStart = cpuSeconds();
            code = frontEnd.run();
            if (options.stats) {
                desktop::printStats(frontEnd.stats(),
                                    static_cast<double>(desktop::now_ns() - start) / 1e9,
                                    cpuSeconds() - cpuStart);
            }
        }
    }
    SDL_Quit();
    return code;
}
