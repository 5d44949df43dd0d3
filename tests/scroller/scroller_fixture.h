// Shared set-up for the scroller tests: the show's start state with the font
// metrics read and the wave filled, and helpers that place one chosen
// character of the scroll text in a chosen slot at a chosen depth.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "resources/font.h"
#include "scroller/glyph_scaler.h"
#include "scroller/scroller.h"
#include "scroller/wave.h"
#include "shared/memory.h"
#include "shared/services.h"
#include "shell/show.h"

namespace scroller_test {

constexpr int ROW = 320;

class ScrollerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        resetShow();
        loadFontMetrics();
        fillWave();
        std::memset(virtualScreen, 0, 64000);
        std::memset(videoMemory(), 0, 64000);
    }

    // Index of the first character matching `pred` in the scroll text.
    template <class Pred> static uint16_t findInText(Pred pred) {
        for (uint16_t i = 1; i + 1 < scrollTextLength; ++i) {
            if (pred(i)) {
                return i;
            }
        }
        ADD_FAILURE() << "no such place in the scroll text";
        return 0;
    }
    static bool isSpace(uint16_t i) { return scrollText[i] == ' '; }
    static bool isCapital(uint16_t i) { return scrollText[i] >= 'A' && scrollText[i] <= 'Z'; }
    // A capital with a space on each side.
    static uint16_t isolatedCapital() {
        return findInText(
            [](uint16_t i) { return isCapital(i) && isSpace(i - 1) && isSpace(i + 1); });
    }
    // A word of two capitals with a space on each side.
    static uint16_t twoCapitalWord() {
        return findInText([](uint16_t i) {
            return i + 2 < scrollTextLength && isSpace(i - 1) && isCapital(i) && isCapital(i + 1) &&
                   isSpace(i + 2);
        });
    }

    // Sets up a frame (speed 0, so the move changes nothing) in which slot
    // `slot` is at position x and shows text character `textPos`. Every ring
    // entry gets `otherDepth`.
    static void placeSlot(int slot, int16_t x, uint16_t textPos, uint16_t otherDepth = 300) {
        scrollState.scrollSpeed = 0;
        scrollState.scrollFrac = 0;
        scrollState.scrollX = static_cast<int16_t>(x - 15 * (slot + 1));
        ASSERT_GE(scrollState.scrollX, -199) << "slot " << slot << " cannot be at " << x;
        ASSERT_LE(scrollState.scrollX, -145) << "slot " << slot << " cannot be at " << x;
        ASSERT_GE(textPos, slot);
        scrollState.scrollIndex = static_cast<uint16_t>(textPos - slot);
        for (auto& d : depthRing) {
            d = otherDepth;
        }
    }
    static void setSlotDepth(int slot, uint16_t z) {
        depthRing[static_cast<uint8_t>(depthWave.waveHead + 1 + slot)] = z;
    }
    // A depth for the other slots that keeps the glyphs two slots away from
    // a slot at x clear of it: far ones move toward the middle, near ones
    // away from it.
    static uint16_t farFromSlot(int16_t x) { return x < 0 ? 327 : 246; }
    // The first slot that can stand at x.
    static int slotFor(int16_t x) {
        for (int i = 0; i < 24; ++i) {
            const int sx = x - 15 * (i + 1);
            if (sx >= -199 && sx <= -145) {
                return i;
            }
        }
        ADD_FAILURE() << "no slot reaches " << x;
        return 0;
    }

    // virtualScreen after drawing glyph g alone at (dest, z) in opaque mode
    // with colour offset 0; virtualScreen itself is left as it was.
    static std::vector<uint8_t> alone(uint8_t g, uint16_t dest, uint16_t z) {
        std::vector<uint8_t> saved(virtualScreen, virtualScreen + 64000);
        const uint8_t mode = behindMode, offset = colourOffset;
        std::memset(virtualScreen, 0, 64000);
        behindMode = 0;
        colourOffset = 0;
        drawScaledGlyph(g, dest, z);
        std::vector<uint8_t> result(virtualScreen, virtualScreen + 64000);
        std::memcpy(virtualScreen, saved.data(), 64000);
        behindMode = mode;
        colourOffset = offset;
        return result;
    }
    static std::vector<uint8_t> screenNow() {
        return std::vector<uint8_t>(virtualScreen, virtualScreen + 64000);
    }
};

} // namespace scroller_test
