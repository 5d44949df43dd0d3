// intro-soak: long runs of the show on the software VGA machine with every
// frame checked (see soak.h). Exit code 0 when every check held, 1 when one
// failed, 2 for a bad command line.
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/program_start_posix.h"
#include "soak/soak.h"

namespace {

// The caller picks the stream: --help writes to standard output, where finish() can still turn a
// lost write into exit code 1, while a bad option writes to standard error and leaves standard
// output alone.
void usage(FILE* to) {
    std::fputs("usage: intro-soak [--random-frames N] [--level1-frames M] [--seed S]\n"
               "                  [--screen-every K]\n"
               "       intro-soak --help | --version\n"
               "  --random-frames N  loop frames with random command keys (default 1000000)\n"
               "  --level1-frames M  loop frames at detail level 1 without keys (default "
               "10000000)\n"
               "  --seed S           seed of the random keys (default 1)\n"
               "  --screen-every K   check the screen and buffers in every K-th frame (default "
               "1)\n"
               "A count of 0 skips that run; a run needs at least 4 frames.\n",
               to);
}

// Accepts plain decimal digits up to `max`; `out` is written only on success, so a default
// survives a refusal. The first character is tested here because strtoull itself skips blanks and
// takes a sign: "-1" would come back as 18446744073709551615, which the limit of --seed allows. A
// null `text` means the option was the last argument.
bool parseCount(const char* text, uint64_t max, uint64_t& out) {
    if (text == nullptr || *text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    // On overflow strtoull returns the largest value, which is also a legal seed, so only errno
    // tells the two apart, and it must be cleared first.
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // A nonzero `*end` catches trailing text such as "12x", which strtoull would read as 12.
    if (errno != 0 || *end != '\0' || v > max) {
        return false;
    }
    out = v;
    return true;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Prints the line of one run and returns whether it held. The rate divides all recorded frames,
// not just those of the loop, by the elapsed time, and is shown as 0 when no time was measured.
bool report(const char* name, const soak::RunResult& r, double seconds) {
    std::printf("%-12s %10" PRIu64 " loop frames %10" PRIu64 " frames %9" PRIu64 " keys %6" PRIu64
                " transitions  %8.1f s  %9.0f frames/s  %s\n",
                name, r.loopFrames, r.frames, r.keysTyped, r.transitionsSeen, seconds,
                seconds > 0 ? static_cast<double>(r.frames) / seconds : 0.0,
                r.failures == 0 ? "ok" : "FAILED");
    if (r.failures != 0) {
        std::printf("%-12s %" PRIu64 " failures\n", name, r.failures);
    }
    // Shows this run's result before the next long run begins, even when standard output is a
    // buffered file or pipe.
    std::fflush(stdout);
    return r.failures == 0;
}

// `code`, or 1 with a message when anything written to standard output was
// lost (a full disk, a closed pipe).
int finish(int code) {
    errno = 0;
    // The flush finds an error in what is still buffered; ferror finds one from an earlier write,
    // after which the flush itself may succeed. In that second case errno can still be 0, hence
    // the general message.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "intro-soak: cannot write to standard output: %s\n",
                     errno != 0 ? std::strerror(errno) : "a write failed");
        return 1;
    }
    return code;
}

} // namespace

int main(int argc, char** argv) {
    files::startProgram();
    uint64_t randomFrames = 1000000;
    uint64_t levelOneFrames = 10000000;
    uint64_t seed = 1;
    uint64_t screenEvery = 1;
    // The recorded frame count of a run (its loop frames + 192) must fit the
    // machine's 32-bit frame numbers.
    constexpr uint64_t MAX_FRAMES = 4000000000ull;
    // Each option that takes a number only chooses `target` and `max`; the code after the chain
    // parses the value for all of them. A repeated option overwrites the earlier value.
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        uint64_t* target = nullptr;
        uint64_t max = MAX_FRAMES;
        if (std::strcmp(option, "--random-frames") == 0) {
            target = &randomFrames;
        } else if (std::strcmp(option, "--level1-frames") == 0) {
            target = &levelOneFrames;
        } else if (std::strcmp(option, "--seed") == 0) {
            target = &seed;
            // The seed may use all 64 bits. The other numbers stay at or below 4000000000, under
            // 2^32, so the casts to uint32_t further down lose nothing.
            max = UINT64_MAX;
        } else if (std::strcmp(option, "--screen-every") == 0) {
            target = &screenEvery;
        } else if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            usage(stdout);
            return finish(0);
        } else if (std::strcmp(option, "--version") == 0) {
            std::printf("intro-soak %s\n", INTRO_VERSION);
            return finish(0);
        } else {
            std::fprintf(stderr, "intro-soak: unknown option '%s'\n", option);
            usage(stderr);
            return 2;
        }
        // Takes the next argument whatever it looks like: in "--seed --random-frames" the second
        // option is refused as a value, since it does not start with a digit.
        const char* value = i + 1 < argc ? argv[++i] : nullptr;
        if (!parseCount(value, max, *target)) {
            std::fprintf(stderr,
                         "intro-soak: %s needs a whole number up to %" PRIu64 ", not '%s'\n",
                         option, max, value ? value : "");
            return 2;
        }
    }
    if ((randomFrames != 0 && randomFrames < 4) || (levelOneFrames != 0 && levelOneFrames < 4) ||
        screenEvery == 0) {
        std::fputs("intro-soak: a run needs at least 4 frames, --screen-every at least 1\n",
                   stderr);
        return 2;
    }

    // A failure in the tables does not stop the runs; it only keeps `ok` false to the end.
    bool ok = soak::checkTables() == 0;
    if (randomFrames != 0) {
        soak::RunConfig config;
        config.kind = soak::RunConfig::Kind::RandomKeys;
        config.loopFrames = static_cast<uint32_t>(randomFrames);
        config.seed = seed;
        config.screenCheckEvery = static_cast<uint32_t>(screenEvery);
        std::printf("random keys: seed %" PRIu64 "\n", seed);
        const auto start = std::chrono::steady_clock::now();
        const soak::RunResult r = soak::runChecked(config);
        // report() stands on the left of && so that its line is printed even when an earlier check
        // has already failed.
        ok = report("random keys", r, secondsSince(start)) && ok;
    }
    if (levelOneFrames != 0) {
        soak::RunConfig config;
        config.kind = soak::RunConfig::Kind::LevelOne;
        config.loopFrames = static_cast<uint32_t>(levelOneFrames);
        config.screenCheckEvery = static_cast<uint32_t>(screenEvery);
        const auto start = std::chrono::steady_clock::now();
        const soak::RunResult r = soak::runChecked(config);
        ok = report("level 1", r, secondsSince(start)) && ok;
    }
    std::puts(ok ? "soak: every check held" : "soak: FAILED");
    return finish(ok ? 0 : 1);
}
