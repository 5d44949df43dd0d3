// A DOS program of its own (BYTES): checks the DOS build's memcpy, memset and
// memmove in flat real mode on the work memory, which crosses the 64 KB line
// (a copy through 16-bit addressing would wrap there), at every small length
// and alignment, overlapping both ways, and its drawRunRows (386 string
// instructions, platform/dos/run_rows_386.cpp) against the portable routine on
// random rows of runs. Prints "bytes: ok" and exits 0, or names the first
// fault and exits 1.
#include <cstddef>
#include <cstdint>

#include "platform/dos/dos.h"
#include "shared/memory.h"
#include "shared/services.h"

// The portable routine under a name of its own, beside the DOS one.
#define drawRunRows drawRunRowsPortable
#include "src/scroller/run_rows_portable.cpp"
#undef drawRunRows
const uint8_t* drawRunRows(const uint8_t* runs, uint8_t rows, bool withTint, uint8_t* to,
                           uint8_t* tint);

extern "C" {
void* memcpy(void* dest, const void* src, size_t count);
void* memset(void* dest, int value, size_t count);
void* memmove(void* dest, const void* src, size_t count);
}

namespace {

[[noreturn]] void fail(const char* text) {
    printText(text);
    exitProgram(1);
}

uint8_t pattern(uint32_t i) {
    return static_cast<uint8_t>(i * 7 + 3);
}

// Fills count bytes at p with the pattern, byte by byte.
void fillPattern(uint8_t* p, uint32_t count, uint32_t seed) {
    for (uint32_t i = 0; i < count; ++i) {
        p[i] = pattern(i + seed);
    }
}

// xorshift32
uint32_t nextRandom(uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// Random rows of runs at `out` (1-20 rows, 0-8 runs a row at rising first
// pixels, 1-40 pixels a run, tint pixels every other row from the first if
// withTint); returns the byte after them.
uint8_t* randomRuns(uint32_t& x, uint8_t rows, bool withTint, uint8_t* out) {
    for (uint8_t r = 0; r < rows; ++r) {
        const uint8_t runs = static_cast<uint8_t>(nextRandom(x) % 9);
        *out++ = runs;
        uint8_t k = 0;
        for (uint8_t i = 0; i < runs; ++i) {
            k = static_cast<uint8_t>(k + nextRandom(x) % 20);
            const uint8_t n = static_cast<uint8_t>(1 + nextRandom(x) % 40);
            *out++ = k;
            *out++ = n;
            for (uint8_t j = 0; j < (withTint ? 2 : 1) * n; ++j) {
                *out++ = static_cast<uint8_t>(nextRandom(x));
            }
        }
        withTint = !withTint;
    }
    return out;
}

bool samePattern(const uint8_t* p, uint32_t count, uint32_t seed) {
    for (uint32_t i = 0; i < count; ++i) {
        if (p[i] != pattern(i + seed)) {
            return false;
        }
    }
    return true;
}

} // namespace

void dosMain() {
    // virtualScreen (64,000 bytes) lies across the 64 KB line; pageBuffer
    // lies above it.
    uint8_t* const area = virtualScreen;
    const uint32_t lineOffset = 0x10000u - reinterpret_cast<uint32_t>(area);
    if (reinterpret_cast<uint32_t>(area) >= 0x10000u ||
        reinterpret_cast<uint32_t>(area) + VIRTUAL_SCREEN_BYTES <= 0x10000u) {
        fail("bytes: virtualScreen does not cross the 64 KB line\r\n$");
    }

    // Every length 0-40 at every alignment 0-3 of source and destination,
    // around the line; the bytes around the destination stay untouched.
    for (uint32_t length = 0; length <= 40; ++length) {
        for (uint32_t from = 0; from < 4; ++from) {
            for (uint32_t to = 0; to < 4; ++to) {
                uint8_t* dest = area + lineOffset - 20 + to;
                const uint8_t* src = pageBuffer + from;
                fillPattern(pageBuffer, 64, 11);
                fillPattern(dest - 8, length + 16, 99);
                memcpy(dest, src, length);
                if (!samePattern(dest, length, 11 + from) || !samePattern(dest - 8, 8, 99) ||
                    !samePattern(dest + length, 8, 99 + 8 + length)) {
                    fail("bytes: memcpy of a short block is wrong\r\n$");
                }
                memset(dest, 0xC5, length);
                for (uint32_t i = 0; i < length; ++i) {
                    if (dest[i] != 0xC5) {
                        fail("bytes: memset of a short block is wrong\r\n$");
                    }
                }
                if (!samePattern(dest - 8, 8, 99) ||
                    !samePattern(dest + length, 8, 99 + 8 + length)) {
                    fail("bytes: memset wrote outside its block\r\n$");
                }
            }
        }
    }

    // A whole buffer across the line, and back.
    fillPattern(pageBuffer, 19200, 5);
    memcpy(area + 1, pageBuffer, 19200);
    memcpy(area + 19201, pageBuffer, 19200);
    memcpy(area + 38401, pageBuffer, 19200);
    if (!samePattern(area + 1, 19200, 5) || !samePattern(area + 19201, 19200, 5) ||
        !samePattern(area + 38401, 19200, 5)) {
        fail("bytes: memcpy across the 64 KB line is wrong\r\n$");
    }
    memset(area, 0x3C, VIRTUAL_SCREEN_BYTES);
    for (uint32_t i = 0; i < VIRTUAL_SCREEN_BYTES; ++i) {
        if (area[i] != 0x3C) {
            fail("bytes: memset across the 64 KB line is wrong\r\n$");
        }
    }

    // Overlapping moves by 1-9 bytes both ways, across the line.
    for (uint32_t shift = 1; shift < 10; ++shift) {
        uint8_t* block = area + lineOffset - 1000;
        fillPattern(block, 2000 + shift, 17);
        memmove(block + shift, block, 2000); // forward overlap: copied from the end
        if (!samePattern(block + shift, 2000, 17)) {
            fail("bytes: memmove to a higher overlapping address is wrong\r\n$");
        }
        fillPattern(block, 2000 + shift, 23);
        memmove(block, block + shift, 2000);
        if (!samePattern(block, 2000, 23 + shift)) {
            fail("bytes: memmove to a lower overlapping address is wrong\r\n$");
        }
    }

    // drawRunRows against the portable routine: rows and tint rows over a
    // ground, the DOS one's across the 64 KB line, with and without a tint.
    uint32_t x = 2463534242u;
    constexpr uint32_t AREA = 20 * 320 + 1024;
    for (uint32_t c = 0; c < 300; ++c) {
        const uint8_t rows = static_cast<uint8_t>(1 + nextRandom(x) % 20);
        const bool withTint = nextRandom(x) % 2 == 0;
        const bool tinted = nextRandom(x) % 3 != 0;
        const uint8_t* const end = randomRuns(x, rows, withTint, glyphStore);
        // The DOS one's rows across the line, the others in buffers apart.
        const uint32_t from = lineOffset < 3000 ? 0 : lineOffset - 3000;
        uint8_t* const to =
            area +
            (from + AREA + 8 > VIRTUAL_SCREEN_BYTES ? VIRTUAL_SCREEN_BYTES - AREA - 8 : from) +
            c % 7;
        uint8_t* const toPortable = pageMasks;
        uint8_t* const tint = pageBufferNext;
        uint8_t* const tintPortable = savedBackground;
        fillPattern(to, AREA, c);
        fillPattern(toPortable, AREA, c);
        fillPattern(tint, AREA, c + 1);
        fillPattern(tintPortable, AREA, c + 1);
        const uint8_t* const after =
            drawRunRows(glyphStore, rows, withTint, to, tinted ? tint : nullptr);
        const uint8_t* const afterPortable = drawRunRowsPortable(
            glyphStore, rows, withTint, toPortable, tinted ? tintPortable : nullptr);
        if (after != end || afterPortable != end) {
            fail("bytes: drawRunRows stops at another byte than the portable one\r\n$");
        }
        for (uint32_t i = 0; i < AREA; ++i) {
            if (to[i] != toPortable[i] || tint[i] != tintPortable[i]) {
                fail("bytes: drawRunRows writes other bytes than the portable one\r\n$");
            }
        }
    }

    printText("bytes: ok\r\n$");
    exitProgram(0);
}
