// intro: the show in a window on the desktop.
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

#include "platform/sdl/front_end.h"
#include "platform/sdl/options.h"

namespace {

constexpr const char* HELP =
    "The QEX intro in a window.\n"
    "\n"
    "  --fullscreen        start in fullscreen (Alt+Enter or F11 toggles it)\n"
    "  --scale N           initial window size N x (320 x 240), 1-16; default 3\n"
    "  --integer-scaling   show the largest whole multiple of 320 x 240 that fits\n"
    "  --stats             print presents per second, their spread and CPU time at the end\n"
    "  --help              this text\n"
    "  --version           the version\n"
    "\n"
    "Keys: + / - scroll speed, space hurry the text, Enter next message,\n"
    "1-4 detail level, any other key ends the show. Closing the window ends it too\n"
    "(a second close at once).\n";

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void printStats(const desktop::RunStats& stats, double seconds, double cpu) {
    std::fprintf(stderr, "show frames: %llu (%.0f per second)\n",
                 static_cast<unsigned long long>(stats.showFrames),
                 static_cast<double>(stats.showFrames) / seconds);
    std::fprintf(stderr, "presents: %llu (%.3f per second), resyncs: %llu\n",
                 static_cast<unsigned long long>(stats.presents),
                 static_cast<double>(stats.presents) / seconds,
                 static_cast<unsigned long long>(stats.resyncs));
    const auto& t = stats.present_ns;
    if (t.size() > 2) {
        std::vector<double> gaps_ms;
        for (size_t i = 1; i < t.size(); ++i) {
            gaps_ms.push_back(static_cast<double>(t[i] - t[i - 1]) / 1e6);
        }
        double mean = 0;
        for (double g : gaps_ms) {
            mean += g;
        }
        mean /= static_cast<double>(gaps_ms.size());
        double var = 0;
        for (double g : gaps_ms) {
            var += (g - mean) * (g - mean);
        }
        std::sort(gaps_ms.begin(), gaps_ms.end());
        const auto at = [&](double q) {
            return gaps_ms[static_cast<size_t>(q * static_cast<double>(gaps_ms.size() - 1))];
        };
        std::fprintf(stderr,
                     "present interval ms: mean %.3f sd %.3f min %.3f p1 %.3f p50 %.3f p99 %.3f "
                     "max %.3f\n",
                     mean, std::sqrt(var / static_cast<double>(gaps_ms.size())), gaps_ms.front(),
                     at(0.01), at(0.5), at(0.99), gaps_ms.back());
    }
    if (!stats.wakeLate_ns.empty()) {
        std::vector<int64_t> late = stats.wakeLate_ns;
        std::sort(late.begin(), late.end());
        std::fprintf(stderr, "wake-up after the tick us: p50 %.0f p99 %.0f max %.0f\n",
                     static_cast<double>(late[late.size() / 2]) / 1e3,
                     static_cast<double>(late[late.size() * 99 / 100]) / 1e3,
                     static_cast<double>(late.back()) / 1e3);
    }
    std::fprintf(stderr, "cpu: %.2f s in %.2f s (%.1f %%)\n", cpu, seconds, 100.0 * cpu / seconds);
}

} // namespace

int main(int argc, char** argv) {
    desktop::Options options;
    std::string error;
    if (!desktop::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "intro: %s\n%s\n", error.c_str(), desktop::USAGE);
        return 2;
    }
    if (options.help) {
        std::printf("%s\n\n%s", desktop::USAGE, HELP);
        return 0;
    }
    if (options.version) {
        std::printf("intro %s\n", INTRO_VERSION);
        return 0;
    }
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
                printStats(frontEnd.stats(), static_cast<double>(desktop::now_ns() - start) / 1e9,
                           cpuSeconds() - cpuStart);
            }
        }
    }
    SDL_Quit();
    return code;
}
