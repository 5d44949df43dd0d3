// The scaled drawing never clips: its placement must keep every glyph inside
// virtualScreen. Shown by exhaustion: every glyph at every reachable slot
// position (x -184 to 215) and every depth the wave gives (246-327), placed by
// the projection and drawn by the engine's own drawScaledGlyph into a buffer
// with guard zones on both sides.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/vga/machine.h"
#include "resources/font.h"
#include "scroller/glyph_scaler.h"
#include "scroller/scroller.h"
#include "shared/memory.h"

namespace {

constexpr int W = 320;
constexpr size_t GUARD = 64 * 1024;
constexpr uint8_t GUARD_BYTE = 0xA5;
constexpr size_t INK_FIRST = 15680; // virtualScreen row 49
constexpr size_t INK_LAST = 21775;  // virtualScreen row 68, column 15

struct Placement {
    bool drawn;
    int left;
    int top;
};

// The projection of a slot at x and depth z, in the show's integer rules:
// signed quotients rounded toward zero, unsigned ones down.
Placement project(int x, int z) {
    const int qx = x * 256 / z;
    const int hw = static_cast<int>(15u * 256u / (2u * static_cast<unsigned>(z)));
    const int left = 160 + qx - hw;
    if (static_cast<uint16_t>(left) >= 310) {
        return {false, left, 0};
    }
    const int qy = -10496 / z;
    const int hh = static_cast<int>(19u * 256u / (2u * static_cast<unsigned>(z)));
    return {true, left, 100 + qy - hh};
}

bool allZero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST(Placement, EveryGlyphAtEveryReachablePlaceStaysInRows49To68) {
    vga::reset(); // the show's state at its start values
    loadFontMetrics();
    ASSERT_EQ(glyphWidth, 15);
    ASSERT_EQ(glyphHeight, 19);
    std::vector<uint8_t> area(GUARD + VIRTUAL_SCREEN_BYTES + GUARD, GUARD_BYTE);
    uint8_t* const screen = area.data() + GUARD;
    std::memset(screen, 0, VIRTUAL_SCREEN_BYTES);
    uint8_t* const saved = virtualScreen;
    virtualScreen = screen;
    behindMode = 0; // opaque: every pixel of ink is written
    const uint8_t savedOffset = colourOffset;
    colourOffset = 0;

    int minLeft = 1000, maxLeft = -1000, minTop = 1000, maxTop = -1000;
    size_t placesDrawn = 0;
    for (int z = 246; z <= 327; ++z) {
        for (int x = -184; x <= 215; ++x) {
            const Placement p = project(x, z);
            if (!p.drawn) {
                continue;
            }
            ++placesDrawn;
            minLeft = std::min(minLeft, p.left);
            maxLeft = std::max(maxLeft, p.left);
            minTop = std::min(minTop, p.top);
            maxTop = std::max(maxTop, p.top);
            const auto dest = static_cast<uint16_t>(p.top * W + p.left);
            for (uint8_t g = 0; g < glyphCount; ++g) {
                drawScaledGlyph(g, dest, static_cast<uint16_t>(z));
            }
            // Ink only in bytes 15,680-21,775; nothing in the guard zones.
            const bool inside = allZero(screen, INK_FIRST) &&
                                allZero(screen + INK_LAST + 1, VIRTUAL_SCREEN_BYTES - INK_LAST - 1);
            if (!inside) {
                ADD_FAILURE() << "ink outside rows 49-68 for x " << x << ", z " << z << " (left "
                              << p.left << ", top " << p.top << ")";
                std::memset(screen, 0, VIRTUAL_SCREEN_BYTES);
                continue;
            }
            std::memset(screen + INK_FIRST, 0, INK_LAST + 1 - INK_FIRST);
        }
    }
    virtualScreen = saved;
    colourOffset = savedOffset;

    for (size_t i = 0; i < GUARD; ++i) {
        ASSERT_EQ(area[i], GUARD_BYTE) << "written before virtualScreen";
        ASSERT_EQ(area[GUARD + VIRTUAL_SCREEN_BYTES + i], GUARD_BYTE) << "written after it";
    }
    EXPECT_GT(placesDrawn, 20000u);
    // Left columns 0-309 (0 itself is reached), top rows 49-61.
    EXPECT_EQ(minLeft, 0);
    EXPECT_LE(maxLeft, 309);
    EXPECT_GE(minTop, 49);
    EXPECT_LE(maxTop, 61);
}

} // namespace
