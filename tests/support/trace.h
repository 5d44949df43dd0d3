// Reading the machine trace of a headless run: "<frames so far> <service call>".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct TraceLine {
    uint32_t frames; // recorded frames so far
    std::string call;
};

TraceLine parseTraceLine(const std::string& line);

// Recorded frames per phase of a run that reached its end: the text-screen
// fade, the fade-in, the frame loop and the exit fade.
struct PhaseFrames {
    uint32_t textFade = 0;
    uint32_t fadeIn = 0;
    uint32_t loop = 0;
    uint32_t exitFade = 0;
};
PhaseFrames phaseFrames(const std::vector<std::string>& trace);

// The trace of a whole run whose loop stays at detail level 2 or 3: one entry
// per loop frame, -1 for a frame that finds no key, else the key read then.
std::vector<std::string> expectedPacedTrace(const std::vector<int>& loopKeys);

// Index of the first line where the two differ (the shorter's size if one is
// a prefix of the other), or -1 when they are equal.
long firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b);

} // namespace testing_support
