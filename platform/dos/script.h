// Test builds of the DOS program (script.cpp linked in place of release.cpp,
// never in INTRO.COM): the keys come from a compiled-in script with the
// capture tool's meaning (key K typed right after recorded frame R, R = 0
// before the show), frames are counted by the software VGA machine's frame
// rule (platform/vga/frame_rule.h), and the program can freeze inside the call
// that takes a given frame.
#pragma once

#include <cstdint>

struct ScriptKey {
    uint32_t afterFrame;
    uint8_t ascii;
};

// The script of one test build (a generated source).
extern const ScriptKey scriptKeys[];
extern const uint16_t scriptKeyCount;
// Recorded frame inside whose call the program stops for good; 0: never.
extern const uint32_t scriptFreezeFrame;
// Print the deepest stack use (and the benchmark's count) before the exit.
extern const bool scriptReportAtExit;
// Benchmark: one whole pass of the message window (30 transitions and their
// rests, from the end of the show's first transition on) at each of these
// detail levels in turn, each pass timed against the BIOS tick (18.2 a
// second) and every loop frame's work by the PIT; then the show ends as a key
// outside the command set would. Count 0: no benchmark.
extern const uint8_t scriptBenchLevels[];
extern const uint8_t scriptBenchLevelCount;
