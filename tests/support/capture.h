// Runs the show headless and keeps every frame, the trace and the printed
// bytes in memory, for tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vga/recorder.h"

namespace testing_support {

struct Frame {
    uint32_t number;
    vga::FrameKind kind;
    uint8_t mode;
    std::vector<uint8_t> screen; // 64000 bytes in mode 13h, 4000 (text cells) in text mode
    std::array<uint8_t, 768> dac;
};

struct ShowRun {
    int exitCode = 0;
    std::vector<Frame> frames;
    std::vector<std::string> trace; // "<frames so far> <service line>"
    std::string printed;
    uint32_t droppedKeys = 0;
};

// keepFrames false keeps only the count (frames stays empty) for long runs.
ShowRun runShowHeadless(std::vector<vga::KeyPress> keys, uint32_t frameLimit = 0,
                        bool keepFrames = true, bool keepTrace = true);

} // namespace testing_support
