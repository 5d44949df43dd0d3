/*
 * Turns the command line into Options and deals with whatever ends the program before a show
 * starts. readCommandLine runs parseOptions first, then answers a request for help or the version,
 * and calls the front end's loader last, so a faulty argument is reported even beside --help and
 * no intro is loaded just to print a text. Errors travel up as a string and are printed in
 * readCommandLine alone, under the program's name.
 */
#include "platform/windowed/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/program_name.h"
#include "platform/files/quote.h"
#include "platform/vga/intro_file.h"

namespace windowed {

constexpr int MAX_SCALE = 16;

namespace {

// The value of "--name value" or "--name=value", or nullptr when arg is not
// that option. A missing value is an empty string with `missing` set.
const char* valueOf(const char* name, int argc, const char* const* argv, int& i, bool& missing) {
    const char* arg = argv[i];
    const size_t n = std::strlen(name);
    // The name must end here or be followed by '=', so "--scales" is not taken for "--scale".
    if (std::strncmp(arg, name, n) != 0 || (arg[n] != '\0' && arg[n] != '=')) {
        return nullptr;
    }
    missing = false;
    if (arg[n] == '=') {
        return arg + n + 1;
    }
    if (i + 1 < argc) {
        // Moving i on makes the caller's loop skip the value. The next argument is taken whatever
        // it looks like: "--shots --stats" names a folder "--stats".
        return argv[++i];
    }
    missing = true;
    return "";
}

} // namespace

// Options are stored as they are read, so after false those before the faulty argument are already
// set. A repeated --scale or --shots keeps its last value.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        bool missing = false;
        const char* value = nullptr;
        if (std::strcmp(arg, "--fullscreen") == 0) {
            options.display.fullscreen = true;
            options.display.fullscreenGiven = true;
        } else if (std::strcmp(arg, "--no-settings") == 0) {
            options.noSettings = true;
        } else if (std::strcmp(arg, "--integer-scaling") == 0) {
            options.display.integerScaling = true;
        } else if (std::strcmp(arg, "--stats") == 0) {
            options.stats = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.help = true;
        } else if (std::strcmp(arg, "--version") == 0) {
            options.version = true;
        } else if ((value = valueOf("--scale", argc, argv, i, missing)) != nullptr) {
            if (missing) {
                error = "--scale needs a number (1-16)";
                return false;
            }
            char* end = nullptr;
            const long n = std::strtol(value, &end, 10);
            // Text left over, as in "4x", stops strtol early and is refused through end. A number
            // too large for long comes back as the largest long, which the range test refuses.
            if (*value == '\0' || *end != '\0' || n < 1 || n > MAX_SCALE) {
                error = "--scale needs a number 1-16, not " + files::inQuotes(value);
                return false;
            }
            options.display.scale = static_cast<int>(n);
            options.display.scaleGiven = true;
        } else if ((value = valueOf("--speed", argc, argv, i, missing)) != nullptr) {
            if (missing || !parseSpeed(value, options.speed)) {
                error = "--speed needs loop frames per second (1-10000000, up to three "
                        "decimals) or 'max', not " +
                        files::inQuotes(value);
                return false;
            }
        } else if ((value = valueOf("--shots", argc, argv, i, missing)) != nullptr) {
            // An option at the end of the line and "--shots=" both give an empty string, so this
            // one test covers them without looking at `missing`.
            if (*value == '\0') {
                error = "--shots needs a folder";
                return false;
            }
            options.shots = value;
        } else if ((value = valueOf("--record", argc, argv, i, missing)) != nullptr) {
            if (*value == '\0') {
                error = "--record needs a file name";
                return false;
            }
            options.record = value;
        } else if ((value = valueOf("--intro", argc, argv, i, missing)) != nullptr) {
            if (*value == '\0') {
                error = "--intro needs a packed intro's file name or a definition folder";
                return false;
            }
            options.intro = value;
        } else if ((value = valueOf("--at", argc, argv, i, missing)) != nullptr) {
            // Frames count from 1, so 0 is refused separately from the upper limit.
            if (missing || !vga::parseDecimal(value, MAX_AT_FRAME, options.at) || options.at == 0) {
                error =
                    "--at needs a frame number from 1 to 1000000, not " + files::inQuotes(value);
                return false;
            }
        } else if ((value = valueOf("--keys", argc, argv, i, missing)) != nullptr) {
            std::string why;
            if (missing) {
                error = "--keys needs a key script (R:K,... or @FILE)";
                return false;
            }
            if (!vga::readKeysArgument(value, options.keys, why)) {
                error = "--keys " + why;
                return false;
            }
            // Set once the script has been read, so play never stands for a script that was
            // refused.
            options.play = true;
        } else {
            error = "unknown option " + files::inQuotes(arg);
            return false;
        }
    }
    return true;
}

// Returns the exit code when the program is to end now: 2 for a faulty command line, 1 for a
// failed output or load, 0 after help or version. -1 means go on to the show.
int readCommandLine(int argc, const char* const* argv, Options& options, const char* version,
                    IntroLoader loadIntro) {
    const std::string name = files::programName(argc > 0 ? argv[0] : nullptr);
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s\nUsage: %s %s (%s --help explains each)\n", name.c_str(),
                     error.c_str(), name.c_str(), USAGE, name.c_str());
        return 2;
    }
    if (options.help || options.version) {
        if (options.help) {
            // The headless twin under its name beside this one (qex-intro-capture).
            std::string help = HELP;
            const std::string capture = name + "-capture";
            // The search goes on after the inserted name, because that name may itself contain the
            // text sought: "qex-intro-capture" does, and starting again inside it would never end.
            for (size_t at = 0; (at = help.find("intro-capture", at)) != std::string::npos;
                 at += capture.size()) {
                // 13 is the length of "intro-capture".
                help.replace(at, 13, capture);
            }
            std::printf("Usage: %s %s\n\n%s", name.c_str(), USAGE, help.c_str());
        } else {
            std::printf("%s %s\n", name.c_str(), version);
        }
        // A text that did not arrive (a full disk, a closed pipe) is no success.
        errno = 0;
        // Output is buffered, so a failure may not show before the flush; ferror also catches one
        // from an earlier write. That one may have left no errno here, hence the plain text as a
        // fallback.
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            std::fprintf(stderr, "%s: cannot write to standard output: %s\n", name.c_str(),
                         errno != 0 ? std::strerror(errno) : "a write failed");
            return 1;
        }
        return 0;
    }
    if (!options.intro.empty() && !loadIntro(options.intro, error)) {
        // A folder's faults, one a line, each under the program's name.
        for (size_t at = 0; at <= error.size();) {
            // The last line has no newline, so its end is the string's. For "a\nb" the passes
            // start at 0 and 2, then at becomes 4, beyond the size of 3, and the loop ends. An
            // empty message still prints one line with the name.
            const size_t end = std::min(error.find('\n', at), error.size());
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.substr(at, end - at).c_str());
            at = end + 1;
        }
        return 1;
    }
    return -1;
}

} // namespace windowed
