#include "platform/desktop/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace desktop {

constexpr int MAX_SCALE = 16;

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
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
        } else if (std::strcmp(arg, "--scale") == 0 || std::strncmp(arg, "--scale=", 8) == 0) {
            const char* value = arg[7] == '=' ? arg + 8 : (i + 1 < argc ? argv[++i] : nullptr);
            if (value == nullptr) {
                error = "--scale needs a number (1-16)";
                return false;
            }
            char* end = nullptr;
            const long n = std::strtol(value, &end, 10);
            if (*value == '\0' || *end != '\0' || n < 1 || n > MAX_SCALE) {
                error = std::string("--scale needs a number 1-16, not '") + value + "'";
                return false;
            }
            options.display.scale = static_cast<int>(n);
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
    return -1;
}

} // namespace desktop
