/*
 * Turns a recorded trace into frame counts for its phases, and builds the trace a paced run is
 * expected to leave. The two meet in one line form, a decimal frame count, a space and the call,
 * so expected and recorded lines compare as plain strings.
 */
#include "support/trace.h"

#include <cstdlib>

namespace testing_support {

// strtoul stops at the first space, so "64 mode 13h" gives 64 and "mode 13h"; a line with no space
// gets an empty call.
TraceLine parseTraceLine(const std::string& line) {
    const size_t space = line.find(' ');
    return {static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 10)),
            space == std::string::npos ? std::string() : line.substr(space + 1)};
}

PhaseFrames phaseFrames(const std::vector<std::string>& trace) {
    PhaseFrames p;
    uint32_t loopStart = 0; // frames before the loop's first frame
    uint32_t loopEnd = 0;
    bool inLoop = false;
    for (const std::string& text : trace) {
        const TraceLine line = parseTraceLine(text);
        if (line.call == "mode 13h") {
            p.textFade = line.frames;
        } else if (line.call.rfind("key test", 0) == 0 && !inLoop) {
            inLoop = true;
            // The first key check comes after the loop's first frame.
            loopStart = line.frames - 1;
            // In expectedPacedTrace({-1, 27}) mode 13h stands at 64 and the first key test at 129,
            // so loopStart is 128 and the fade-in 64.
            p.fadeIn = loopStart - p.textFade;
        } else if (line.call.rfind("key read", 0) == 0) {
            // A later read overwrites an earlier one: the loop ends at the last key read, 130 in
            // that trace, for 2 loop frames.
            loopEnd = line.frames;
        } else if (line.call == "mode 03h") {
            p.loop = loopEnd - loopStart;
            p.exitFade = line.frames - loopEnd;
        }
    }
    return p;
}

std::vector<std::string> expectedPacedTrace(const std::vector<int>& loopKeys) {
    std::vector<std::string> t;
    auto add = [&](uint32_t frames, const std::string& call) {
        t.push_back(std::to_string(frames) + " " + call);
    };
    uint32_t n = 0;
    add(n, "print 252");
    add(n, "dac read 256");
    for (int step = 0; step < 64; ++step) { // two waits and an upload per step
        add(n, "retrace begun");
        // Raised after "retrace begun" is added: that line carries the count without its own
        // frame, the upload after it the count with it.
        ++n;
        add(n, "retrace under way");
        add(n, "dac upload 256");
    }
    add(n, "mode 13h");
    add(n, "dac set 256");
    for (int step = 0; step < 64; ++step) {
        add(n, "retrace begun");
        ++n;
        add(n, "dac upload 256");
    }
    for (const int key : loopKeys) {
        add(n, "retrace begun");
        ++n;
        add(n, "dac upload 208");
        add(n, key < 0 ? "key test 0" : "key test 1");
        if (key >= 0) {
            add(n, "key read " + std::to_string(key));
        }
    }
    for (int step = 0; step < 64; ++step) {
        add(n, "retrace begun");
        ++n;
        add(n, "dac upload 256");
    }
    add(n, "mode 03h");
    add(n, "exit 0");
    return t;
}

long firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) {
            return static_cast<long>(i);
        }
    }
    return a.size() == b.size() ? -1 : static_cast<long>(common);
}

} // namespace testing_support
