// Output files of intro-capture: the frames' folder and the checks made
// before the show runs. Each file itself is written by files::OutputFile
// (platform/files/output_file_posix.h): complete or not at all, devices and pipes
// written through, partial files removed on a signal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/output_file_posix.h"

namespace headless {

using files::OutputFile;
using files::prepareFolder;
using files::writeWholeFile;

// Whether `name` is a frame file's name: "frame-" and six or more digits,
// ".png".
bool isFrameFileName(const std::string& name);

// The first frame file in `folder` ("" when none, or no such folder).
std::string firstFrameFileIn(const std::string& folder);

// Removes the partial frame files (".frame-000001.png.partial", ...) that a
// killed run left in `folder`.
void removeStaleFramePartials(const std::string& folder);

} // namespace headless
