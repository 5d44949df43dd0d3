// intro's command line. The options change only how the show is presented.
#pragma once

#include <string>

#include "platform/sdl/display.h"

namespace desktop {

constexpr const char* USAGE =
    "usage: intro [--fullscreen] [--scale N] [--integer-scaling] [--stats] [--help] [--version]";

struct Options {
    DisplayOptions display;
    bool stats = false; // print pacing figures to standard error at the end
    bool help = false;
    bool version = false;
};

// False with a message in error for an unknown option or a bad value.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);

} // namespace desktop
