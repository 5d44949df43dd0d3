// Types and fixed values shared by every part of the show.
#pragma once

#include <cstddef>
#include <cstdint>

// 256 DAC entries of (red, green, blue), each 0-63, in the order the DAC
// takes them: red, green, blue of colour 0, then of colour 1, and so on.
struct Palette {
    uint8_t rgb[768];
};

constexpr uint16_t SCREEN_WIDTH = 320;
constexpr uint16_t SCREEN_HEIGHT = 200;
constexpr uint16_t SCREEN_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;

// BIOS video modes the show uses.
constexpr uint8_t MODE_TEXT = 0x03; // 80 x 25 colour text
constexpr uint8_t MODE_13H = 0x13;  // 320 x 200, 256 colours

// A 386 has no conditional move: there a test and a branch per pixel takes the
// fewest instructions. Elsewhere each pixel is read, chosen and written back
// without a branch, which keeps the pipeline full.
#if defined(__i386__) && !defined(__i686__)
constexpr bool BRANCH_PER_PIXEL = true;
#else
constexpr bool BRANCH_PER_PIXEL = false;
#endif

// Byte copies and fills. The host build maps them onto the C library; the DOS
// build supplies memcpy and memset of its own (32-bit addressing, rep movsd).
inline void copyBytes(uint8_t* dest, const uint8_t* src, uint16_t count) {
    __builtin_memcpy(dest, src, count);
}
inline void fillBytes(uint8_t* dest, uint8_t value, uint16_t count) {
    __builtin_memset(dest, value, count);
}
