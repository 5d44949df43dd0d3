// The window's icon, made from the show's picture as the desktop icon is
// (tools/icon): the picture on black in a square, its rows stretched 1.2
// times as the show's pixels are, each icon pixel the mean of the area it
// covers.
#pragma once

#include <cstdint>
#include <vector>

namespace windowed {

constexpr int WINDOW_ICON_SIZE = 64;

// size x size pixels of red, green, blue, alpha (opaque), top row first.
std::vector<uint8_t> windowIcon(int size = WINDOW_ICON_SIZE);

} // namespace windowed
