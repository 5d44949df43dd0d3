// intro-capture after its command line is parsed: runs the show and writes
// what the options ask for, or exports the embedded resources.
#pragma once

#include "platform/headless/options.h"

namespace headless {

// Exit codes of the tool.
constexpr int CAPTURE_OK = 0;
constexpr int CAPTURE_FILE_FAULT = 1; // an output file or folder could not be written
constexpr int CAPTURE_USAGE = 2;      // a bad option or value

// Runs the show as `options` say: hint bytes to standard output, frames and
// trace to their files, the tool's own messages to standard error. Returns
// the tool's exit code.
int runCapture(const CaptureOptions& options);

// Writes font.bin, picture.bin and scroll.txt (with its terminating 0) into
// `folder`. On a fault returns false with a message naming it.
bool exportResources(const std::string& folder, std::string& error);

// The file name of recorded frame `number` (from 1): frame-000001.png, ...
std::string frameFileName(uint64_t number);

} // namespace headless
