// intro's command line. The options change only how the show is presented
// and paced, and what the window keeps of it (screenshots, the keys typed).
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/pacing.h"
#include "platform/sdl/display.h"
#include "platform/vga/key_script.h"

namespace sdl {

constexpr const char* USAGE =
    "usage: intro [--fullscreen] [--scale N] [--integer-scaling] [--speed RATE|max]\n"
    "             [--keys R:K,...|@FILE] [--record FILE] [--shots DIR] [--stats] [--help]\n"
    "             [--version]";

struct Options {
    DisplayOptions display;
    desktop::LoopSpeed speed;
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

} // namespace sdl
