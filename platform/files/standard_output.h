// Standard output's end, in plain C stdio (every host platform).
#pragma once

#include <string>

namespace files {

// Flushes standard output and reports whether everything written to it
// arrived; false with a message (ENOSPC, EPIPE, ...) otherwise.
bool flushStandardOutput(std::string& error);

} // namespace files
