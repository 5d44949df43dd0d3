// The command line of intro-capture: the options and the key script, parsed
// without side effects (no output, no exit) so that they can be tested and
// fuzzed on their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vga/recorder.h"

namespace headless {

using vga::KeyPress;

struct CaptureOptions {
    std::string outDir;         // --out: frames go here; empty: none written
    std::vector<KeyPress> keys; // --keys (a script or @FILE), in the order given
    uint64_t frameLimit = 0;    // --frames; 0: until the show ends
    std::string traceFile;      // --trace; empty: no trace
    std::string exportDir;      // --export-resources; non-empty: export and exit
    bool help = false;          // --help
    bool version = false;       // --version
    bool pass = false;          // --pass: its ending key is in `keys`
    size_t passKey = 0;         // --pass: its key's place in `keys`
    std::string introFile;      // --intro: the packed intro to play; empty: the own
    std::string videoFile;      // --video: the frames as a video; empty: none
    int videoWidth = 1280;      // --video-size
    int videoHeight = 960;
    std::string name = "intro-capture"; // as started (qex-intro-capture installed): messages say it
};

// The key script's parser, shared with the desktop window (key_script.h).
using vga::parseKeyScript;

// Parses the arguments after the program name (argv[0] is skipped). On a fault
// (an unknown option, a missing or bad value, an option given twice, a stray
// argument) returns false with a message naming the option in `error`.
bool parseOptions(int argc, const char* const* argv, CaptureOptions& options, std::string& error);

// Refuses a run that writes frames or a video (--out, --video) and would
// never end: no --frames and no key in the script outside the command set.
// The message says how to end it.
bool checkEnding(const CaptureOptions& options, std::string& error);

// The text --help prints, for the program started as `name` ("intro-capture"
// in the build, "qex-intro-capture" installed).
std::string usageText(const std::string& name = "intro-capture");

} // namespace headless
