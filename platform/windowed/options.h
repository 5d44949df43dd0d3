// The windowed front ends' command line (the same on every desktop). The
// options change only how the show is presented and paced, and what the
// window keeps of it (screenshots, the keys typed).
#pragma once

#include <string>
#include <vector>

#include "platform/vga/intro_file.h"
#include "platform/vga/key_script.h"
#include "platform/windowed/pacing.h"

namespace windowed {

struct DisplayOptions {
    bool fullscreen = false;
    int scale = 3; // initial window: scale x (320 x 240)
    bool integerScaling = false;
    // --scale and --fullscreen given: they win over the settings' place.
    bool scaleGiven = false;
    bool fullscreenGiven = false;
};

// The usage line after the program's name ("Usage: NAME" before it): one line,
// as help2man makes a man page's SYNOPSIS of it.
constexpr const char* USAGE = "[OPTION]...";

// --at takes frames 1 to this: a seek there takes a few seconds.
constexpr uint64_t MAX_AT_FRAME = 1'000'000;

// What --help prints after the usage line.
constexpr const char* HELP =
    "The QEX intro in a window.\n"
    "\n"
    "  --fullscreen        start in fullscreen (Alt+Enter or F11 toggles it)\n"
    "  --scale N           initial window size N x (320 x 240), 1-16; default 3\n"
    "  --integer-scaling   show the largest whole multiple of 320 x 240 that fits\n"
    "  --speed RATE|max    loop frames per second at detail levels 0 and 1 (keys 1 and 2),\n"
    "                      where the show does not wait for the retrace; default the\n"
    "                      DOS program's on a fast 386 (143.02 and 140.28); max: as\n"
    "                      fast as this machine allows\n"
    "  --keys R:K,...|@FILE\n"
    "                      play a key script (as intro-capture --keys) instead of the\n"
    "                      keyboard's keys, until its last key; the window's own keys\n"
    "                      still work\n"
    "  --at N              open paused on frame N (1-1000000, as intro-capture numbers\n"
    "                      them) of the run, with the keys of --keys if given\n"
    "  --record FILE       write the keys of the run as finally played as a key script\n"
    "                      when it ends: intro-capture --keys @FILE replays it frame for\n"
    "                      frame\n"
    "  --shots DIR         the folder for screenshots (created if missing); default .\n"
    "  --stats             print frames and presents per second, their spread and CPU\n"
    "                      time at the end\n"
    "  --intro FILE|DIR    play the packed intro FILE (NAME.intro, as intro-make makes\n"
    "                      it) or the definition folder DIR (not intro.exe, which\n"
    "                      takes a file) instead of the one built in; a damaged one\n"
    "                      is refused before the show\n"
    "  --no-settings       neither open where the window was last time nor remember it\n"
    "  --help              this text\n"
    "  --version           the version\n"
    "\n"
    "Keys: + / - scroll speed, space hurry the text, Enter next message,\n"
    "1-4 detail level, any other key ends the show. Closing the window ends it too\n"
    "(a second close at once).\n"
    "The window's own keys, which never reach the show: Pause or P holds the show\n"
    "until the next key press (which is swallowed); while paused, F10 one frame\n"
    "forward, F9 one back, with Shift 70 frames (held, they repeat; going on after a\n"
    "step back forgets the keys typed after that frame); F12 or Ctrl+F5: screenshot\n"
    "DIR/intro-NNNNNN.png of frame NNNNNN, as intro-capture writes it; F11 or\n"
    "Alt+Enter: fullscreen.\n";

struct Options {
    DisplayOptions display;
    LoopSpeed speed;
    bool stats = false;      // print pacing figures to standard error at the end
    bool noSettings = false; // --no-settings: the window's settings file left alone
    std::string shots = "."; // --shots: the screenshots' folder
    std::string record;      // --record: the keys the show received go here
    bool play = false;       // --keys given: play them instead of the keyboard
    std::vector<vga::KeyPress> keys;
    uint64_t at = 0;   // --at: open paused on this frame; 0: from the start
    std::string intro; // --intro: the packed intro to play; empty: the one built in
    bool help = false;
    bool version = false;
};

// False with a message in error for an unknown option or a bad value.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);

// The command line as a front end's main takes it: prints the help or the
// version to standard output, or a bad option with the usage to standard
// error. Loads the intro of --intro with `loadIntro` (a message and 1 for a
// damaged one): a packed intro's file unless the front end reads folders too.
// Returns the exit code to end with (0 after help or version, 2 after a bad
// option), or -1 when the show is to run.
using IntroLoader = bool (*)(const std::string& path, std::string& error);
int readCommandLine(int argc, const char* const* argv, Options& options, const char* version,
                    IntroLoader loadIntro = vga::loadIntroFile);

} // namespace windowed
