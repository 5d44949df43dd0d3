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

// Sixteen bytes in one register where the machine has byte vectors (SSE2 on
// every x86-64, NEON): the lane-wise paths of the band and the window work on
// these; elsewhere (the 386, WebAssembly) they take a machine word at a time.
// (-DINTRO_NO_BYTE_LANES gives a host build the 386's paths, for their tests.)
// INTRO_BYTE_LANES says the same to the preprocessor, for the files built
// only on one kind of machine.
#if (defined(__SSE2__) || defined(__ARM_NEON)) && !defined(INTRO_NO_BYTE_LANES)
#define INTRO_BYTE_LANES 1
#else
#define INTRO_BYTE_LANES 0
#endif
constexpr bool HAS_BYTE_LANES = INTRO_BYTE_LANES;
using ByteLanes = uint8_t __attribute__((vector_size(16)));

// Lane-wise loads and stores at any alignment.
inline ByteLanes loadLanes(const uint8_t* from) {
    ByteLanes v;
    __builtin_memcpy(&v, from, sizeof v);
    return v;
}
inline void storeLanes(uint8_t* to, ByteLanes v) {
    __builtin_memcpy(to, &v, sizeof v);
}

// Byte copies and fills. The host build maps them onto the C library; the DOS
// build supplies memcpy and memset of its own (32-bit addressing, rep movsd).
inline void copyBytes(uint8_t* dest, const uint8_t* src, uint16_t count) {
    __builtin_memcpy(dest, src, count);
}
inline void fillBytes(uint8_t* dest, uint8_t value, uint16_t count) {
    __builtin_memset(dest, value, count);
}
