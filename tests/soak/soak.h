// Long runs of the show on the software VGA machine, checked from outside the
// engine in every frame: the listener reads the engine's state and the
// machine's screen and DAC and tests the invariants the show relies on.
//
// Two kinds of run:
// - random keys: `loopFrames` frames of the loop with keys drawn from the
//   whole command set (seeded, reproducible), then one key that ends the show;
// - level 1: "2" typed before the show, then `loopFrames` frames of the loop
//   without keys (unpaced), then one key that ends the show; at the last loop
//   frame and after the exit the state must equal what arithmetic predicts.
//
// The listener allocates nothing while the show runs.
#pragma once

#include <cstdint>

#include "platform/vga/machine.h"

namespace soak {

struct RunConfig {
    enum class Kind { RandomKeys, LevelOne } kind = Kind::LevelOne;
    uint32_t loopFrames = 1000;
    uint64_t seed = 1;
    // The screen and buffer checks (a few tens of kilobytes per frame) run in
    // every `screenCheckEvery`-th frame; the state checks run in every frame.
    uint32_t screenCheckEvery = 1;
    // Failures printed in full; later ones are only counted.
    uint32_t printLimit = 20;
    // The run is stopped after this many failures.
    uint32_t stopAfter = 200;
};

struct RunResult {
    int exitCode = 0;
    uint64_t frames = 0;     // recorded frames, numbered from 1
    uint64_t loopFrames = 0; // frames of the loop seen
    uint64_t keysTyped = 0;
    uint64_t failures = 0;
    uint64_t transitionsSeen = 0; // transitions started, counted from windowStep
};

// Checks the show's fixed tables once: every map value of every transition
// record in 0-19, map 0 the identity, 1 <= switchStep < steps; every scroll
// text character folds onto a glyph; the glyph metrics of the font resource.
// Prints what is wrong and returns the number of failures.
uint64_t checkTables();

// Runs the show once as configured and checks it all the way.
RunResult runChecked(const RunConfig& config);

// splitmix64: a small seeded generator whose sequence is fixed forever.
struct Random {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

} // namespace soak
