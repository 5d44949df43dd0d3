// --fit: any PNG (RGB, RGBA, indexed, grey, any size up to FIT_LARGEST a
// side) made the intro's picture: scaled to fit the picture's ink area
// (columns 2-249, rows 2-103 of 250 x 105) keeping its aspect, on black, and
// each pixel given the nearest of the picture's palette entries (colour 0 and
// 146-205 of palette.txt). One deterministic quantiser, integer arithmetic
// only: the same file gives the same bytes everywhere. No dithering unless
// asked for (the run-length data stays small); ordered dithering adds a 4 x 4
// Bayer offset before the match.
#pragma once

#include <string>

#include "platform/intro/codec.h"

namespace intro_make {

constexpr int FIT_LARGEST = 8192; // pixels a side, checked in the header before decoding
constexpr long FIT_MOST_PIXELS = 16l << 20;

enum class Dither { None, Ordered };

// The fitted picture; throws picture_tool::Error naming the file.
picture_tool::IndexedImage fitPicture(const std::string& path, const picture_tool::Palette& palette,
                                      Dither dither);

} // namespace intro_make
