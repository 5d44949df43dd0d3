// The windowed front ends' command line (the same on every desktop). The
// options change only how the show is presented.
#pragma once

#include <string>

namespace desktop {

struct DisplayOptions {
    bool fullscreen = false;
    int scale = 3; // initial window: scale x (320 x 240)
    bool integerScaling = false;
};

constexpr const char* USAGE =
    "usage: intro [--fullscreen] [--scale N] [--integer-scaling] [--stats] [--help] [--version]";

// What --help prints after the usage line.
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

struct Options {
    DisplayOptions display;
    bool stats = false; // print pacing figures to standard error at the end
    bool help = false;
    bool version = false;
};

// False with a message in error for an unknown option or a bad value.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);

// The command line as a front end's main takes it: prints the help or the
// version to standard output, or a bad option with the usage to standard
// error. Returns the exit code to end with (0 after help or version, 2 after a
// bad option), or -1 when the show is to run.
int readCommandLine(int argc, const char* const* argv, Options& options, const char* version);

} // namespace desktop
