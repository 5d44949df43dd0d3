// Writing 8-bit PNG files for intro-capture and the tools, through
// files::OutputFile (under a temporary name, renamed into place). Palette
// images are written unfiltered and every image at one fixed compression
// level, so that the bytes depend only on the pixels and the colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/files/output_file_posix.h"

namespace png_write {

// `pixels`: width x height, row-major; one colour index a pixel when
// `palette` (its `entries` colours, 1-256) is given, else red, green, blue.
// On a fault returns false with a message naming the file. `notRegular`: what
// is done with a path that is not a regular file (files::OutputFile::open).
bool writePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* pixels,
              const std::array<uint8_t, 3>* palette, int entries, std::string& error,
              files::NotRegular notRegular = files::NotRegular::WrittenThrough);

} // namespace png_write
