// The benchmark of the DOS test builds bench* (bench.cpp, linked only into
// them; every other test build links bench_none.cpp): one whole pass of the
// message window (30 transitions and their rests, from the end of the show's
// first transition on) at each of benchLevels in turn, each pass timed
// against the BIOS tick (18.2 a second) and every loop frame's work by the
// PIT; then the show ends as a key outside the command set would.
#pragma once

#include <cstdint>

// The detail levels of the passes, from the build's script (tools/dos-script).
extern const uint8_t benchLevels[];
extern const uint8_t benchLevelCount;

void benchKeyCheck();             // a key check: the end of one loop frame
void benchRetraceWaitStarting();  // a retrace is about to be waited for
void benchRetraceWaitEnded();     // a retrace was waited for
void benchEnding();               // the exit call is about to be made
void benchReport(char line[160]); // the passes' figures, one printText line each
