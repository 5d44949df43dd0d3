/*
 * Reads the command line from left to right into the caller's Options, stopping at the first bad
 * argument with a message in error. Plain flags are compared whole; options that take a value go
 * through valueOf, which moves the loop's index on when the value is an argument of its own.
 * readCommandLine turns the outcome into an exit code and looks at help and version only after the
 * whole line has parsed, so a bad option beside --help still ends with 2.
 */
#include "platform/desktop/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace desktop {

constexpr int MAX_SCALE = 16;

namespace {

// The value of "--name value" or "--name=value", or nullptr when arg is not
// that option. A missing value is an empty string with `missing` set.
const char* valueOf(const char* name, int argc, const char* const* argv, int& i, bool& missing) {
    const char* arg = argv[i];
    const size_t n = std::strlen(name);
    // The name must be followed by the end or by '=', so "--scales" is not taken for --scale. A
    // mismatch leaves i alone, which lets the caller try one name after another.
    if (std::strncmp(arg, name, n) != 0 || (arg[n] != '\0' && arg[n] != '=')) {
        return nullptr;
    }
    missing = false;
    if (arg[n] == '=') {
        return arg + n + 1;
    }
    if (i + 1 < argc) {
        // Moves the caller's i onto the value, so its loop does not read the value again as an
        // option.
        return argv[++i];
    }
    missing = true;
    // Not nullptr: the option did match, and the caller must reach its own message instead of
    // "unknown option".
    return "";
}

} // namespace

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        bool missing = false;
        const char* value = nullptr;
        if (std::strcmp(arg, "--fullscreen") == 0) {
            options.display.fullscreen = true;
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
            // Text after the number, as in "3x", leaves *end nonzero. A number too large for long
            // comes back from strtol as LONG_MAX and fails the upper bound.
            if (*value == '\0' || *end != '\0' || n < 1 || n > MAX_SCALE) {
                error = std::string("--scale needs a number 1-16, not '") + value + "'";
                return false;
            }
            options.display.scale = static_cast<int>(n);
        } else if ((value = valueOf("--speed", argc, argv, i, missing)) != nullptr) {
            if (missing || !parseSpeed(value, options.speed)) {
                error = std::string("--speed needs loop frames per second (1-10000000, up to "
                                    "three decimals) or 'max', not '") +
                        value + "'";
                return false;
            }
        } else if ((value = valueOf("--shots", argc, argv, i, missing)) != nullptr) {
            // One test covers both "--shots=" and a missing value, since valueOf gives an empty
            // string for each.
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
        } else if ((value = valueOf("--at", argc, argv, i, missing)) != nullptr) {
            if (missing || !vga::parseDecimal(value, MAX_AT_FRAME, options.at) || options.at == 0) {
                error =
                    std::string("--at needs a frame number from 1 to 1000000, not '") + value + "'";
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
            // Set only once the script has been read without error.
            options.play = true;
        } else {
            error = std::string("unknown option '") + arg + "'";
            return false;
        }
    }
    return true;
}

int readCommandLine(int argc, const char* const* argv, Options& options, const char* version) {
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "intro: %s\n%s\n", error.c_str(), USAGE);
        return 2;
    }
    if (options.help) {
        std::printf("%s\n\n%s", USAGE, HELP);
        return 0;
    }
    if (options.version) {
        std::printf("intro %s\n", version);
        return 0;
    }
    // Outside the exit codes 0 and 2, so the caller can tell "run the show" from both.
    return -1;
}

} // namespace desktop
