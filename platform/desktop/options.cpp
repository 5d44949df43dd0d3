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
    if (std::strncmp(arg, name, n) != 0 || (arg[n] != '\0' && arg[n] != '=')) {
        return nullptr;
    }
    missing = false;
    if (arg[n] == '=') {
        return arg + n + 1;
    }
    if (i + 1 < argc) {
        return argv[++i];
    }
    missing = true;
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
            options.play = true;
        } else {
            error = std::string("unknown option '") + arg + "'";
            return false;
        }
    }
    return true;
}

std::string helpText(bool screenshots) {
    std::string text =
        "The QEX intro in a window.\n"
        "\n"
        "  --fullscreen        start in fullscreen (Alt+Enter or F11 toggles it)\n"
        "  --scale N           initial window size N x (320 x 240), 1-16; default 3\n"
        "  --integer-scaling   show the largest whole multiple of 320 x 240 that fits\n"
        "  --speed RATE|max    loop frames per second at detail levels 0 and 1 (keys 1 and 2),\n"
        "                      where the show does not wait for the retrace; default the\n"
        "                      rates of a fast 386; max: as fast as this machine allows\n"
        "  --keys R:K,...      play a key script (as intro-capture --keys) instead of the\n"
        "  --keys @FILE        keyboard's keys; the window's own keys still work\n"
        "  --record FILE       write every key the show received as a key script when it\n"
        "                      ends: intro-capture --keys @FILE replays the run frame for frame\n";
    if (screenshots) {
        text +=
            "  --shots DIR         the folder for screenshots (created if missing); default .\n";
    }
    text +=
        "  --stats             print presents per second, their spread and CPU time at the end\n"
        "  --help              this text\n"
        "  --version           the version\n"
        "\n"
        "Keys: + / - scroll speed, space hurry the text, Enter next message,\n"
        "1-4 detail level, any other key ends the show. Closing the window ends it too\n"
        "(a second close at once).\n"
        "The window's own keys, which never reach the show: Pause holds the show until the\n"
        "next key press (which is swallowed); F10 while paused: one frame forward; ";
    text += screenshots ? "F12 or\nCtrl+F5: screenshot DIR/intro-NNNNNN.png of frame NNNNNN, as "
                          "intro-capture writes\nit; F11 or Alt+Enter: fullscreen.\n"
                        : "F11 or\nAlt+Enter: fullscreen. (This build writes no screenshots: "
                          "intro-capture makes\nthe same frames.)\n";
    return text;
}

int readCommandLine(int argc, const char* const* argv, Options& options, bool screenshots,
                    const char* version) {
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "intro: %s\n%s\n", error.c_str(), USAGE);
        return 2;
    }
    if (options.help) {
        std::printf("%s\n\n%s", USAGE, helpText(screenshots).c_str());
        return 0;
    }
    if (options.version) {
        std::printf("intro %s\n", version);
        return 0;
    }
    return -1;
}

} // namespace desktop
