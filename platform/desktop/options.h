// The windowed front ends' command line (intro and intro.exe). The options
// change only how the show is presented and paced, and what the window keeps
// of it (screenshots, the keys typed).
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/pacing.h"
#include "platform/vga/key_script.h"

namespace desktop {

struct DisplayOptions {
    bool fullscreen = false;
    int scale = 3; // initial window: scale x (320 x 240)
    bool integerScaling = false;
};

constexpr const char* USAGE =
    "usage: intro [--fullscreen] [--scale N] [--integer-scaling] [--speed RATE|max]\n"
    "             [--keys R:K,...|@FILE] [--record FILE] [--shots DIR] [--stats] [--help]\n"
    "             [--version]";

struct Options {
    DisplayOptions display;
    LoopSpeed speed;
    bool stats = false;      // print pacing figures to standard error at the end
    std::string shots = "."; // --shots: the screenshots' folder
    std::string record;      // --record: the keys the show received go here
    bool play = false;       // --keys given: play them instead of the keyboard
    std::vector<vga::KeyPress> keys;
    bool help = false;
    bool version = false;
};

// False with a message in error for an unknown option or a bad value.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);

// What --help prints after the usage line. Without screenshots (a build
// with no PNG writer) it leaves out --shots and the screenshot keys.
std::string helpText(bool screenshots);

// The command line as a front end's main takes it: prints the help or the
// version to standard output, or a bad option with the usage to standard
// error. Returns the exit code to end with (0 after help or version, 2 after
// a bad option), or -1 when the show is to run.
int readCommandLine(int argc, const char* const* argv, Options& options, bool screenshots,
                    const char* version);

} // namespace desktop
