// Output files of intro-capture: the frames' folder and the checks made
// before the show runs. Each file itself is written by files::OutputFile
// (platform/files/output_file.h): complete or not at all, devices and pipes
// written through, partial files removed on a signal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/output_file.h"

namespace headless {

using files::OutputFile;
using files::writeWholeFile;

// Makes `path` a folder files can be written in: creates it (and its parents)
// if missing, refuses a path that is not a folder, and proves it writable by
// creating and removing a temporary file. On a fault returns false with a
// message naming the folder.
bool prepareFolder(const std::string& path, std::string& error);

// Whether `name` is a frame file's name: "frame-" and six or more digits,
// ".png".
bool isFrameFileName(const std::string& name);

// The first frame file in `folder` ("" when none, or no such folder).
std::string firstFrameFileIn(const std::string& folder);

// Removes the partial frame files (".frame-000001.png.partial", ...) that a
// killed run left in `folder`.
void removeStaleFramePartials(const std::string& folder);

} // namespace headless
