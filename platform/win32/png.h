// intro.exe's screenshots as PNG files through the Windows Imaging Component
// (windowscodecs, part of Windows since Vista): 8-bit indexed, the palette the
// 256 DAC entries with each 6-bit component expanded by vga::expand6to8, so
// the pixels and the palette are those of intro-capture's frame (the bytes of
// the file are WIC's own).
#pragma once

#include <cstdint>
#include <string>

#include "platform/vga/machine.h"

namespace win32 {

// The PNG file of `indices` (width x height bytes, row-major, one DAC index
// each) in `png`; false with a message in error.
bool encodeIndexedPng(int width, int height, const uint8_t* indices, const uint8_t dac[768],
                      std::string& png, std::string& error);

// Writes the frame the machine shows as intro-capture stores it (the mode-13h
// screen, or the text screen drawn as 720 x 400 pixels) as the file `path`,
// complete or not at all (files.h); false with a message naming the file.
bool writeFramePng(const std::string& path, const vga::State& state, std::string& error);

} // namespace win32
