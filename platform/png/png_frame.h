// Frames as PNG files through libpng: 8-bit indexed, the palette (PLTE) the
// 256 DAC entries with each 6-bit component expanded by vga::expand6to8. The
// bytes depend only on the pixels and the DAC, so equal frames give equal
// files.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/output_file_posix.h"
#include "platform/vga/machine.h"

namespace png_frame {

// Writes `pixels` (width x height bytes, row-major, one DAC index each) as the
// file `path`, atomically (see files.h). On a fault returns false with a
// message naming the file.
bool writeIndexedPng(const std::string& path, uint32_t width, uint32_t height,
                     const uint8_t* pixels, const uint8_t dac[768], std::string& error,
                     files::NotRegular notRegular = files::NotRegular::WrittenThrough);

// Writes the frame the machine shows as intro-capture stores it: the mode-13h
// screen (320 x 200), or the text screen drawn as 720 x 400 pixels.
// `notRegular`: what is done with a path that exists and is not a regular
// file (files::OutputFile::open); a window refuses it, so as never to wait.
bool writeFramePng(const std::string& path, const vga::State& state, std::string& error,
                   files::NotRegular notRegular = files::NotRegular::WrittenThrough);

// Writes `rgb` (width x height x 3 bytes, row-major) as an 8-bit RGB PNG,
// atomically, for pictures made for people (sheets, scaled frames).
bool writeRgbPng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb,
                 std::string& error);

} // namespace png_frame
