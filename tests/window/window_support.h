// Helpers shared by the window tests: the window as the rules say it should
// look, built from the background, a page and a row map.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "resources/font.h"
#include "shared/memory.h"
#include "shared/services.h"
#include "shell/show.h"
#include "window/pages.h"
#include "window/transitions.h"

namespace window_test {

using Bytes = std::vector<uint8_t>;
constexpr int WIDTH = 320;
constexpr int PAGE_BYTES = WIDTH * 20;

// A page drawn on its own into a cleared 320 x 20 buffer, as renderPage
// should leave pageBuffer.
inline Bytes drawnPage(uint8_t entry) {
    Bytes page(PAGE_BYTES, 0);
    const uint8_t* bytes = MessageTable[entry];
    drawTextLine(bytes + MESSAGE_TEXT, page.data(), bytes[MESSAGE_X]);
    return page;
}

// The 19 window rows: the background, then every non-zero byte of page row
// map[i] in window row i.
inline Bytes composed(const Bytes& background, const Bytes& page, const uint8_t* map) {
    Bytes out(background.begin(), background.begin() + WINDOW_BYTES);
    for (int i = 0; i < WINDOW_ROWS; ++i) {
        if (map[i] == 0) {
            continue;
        }
        for (int c = 0; c < WIDTH; ++c) {
            const uint8_t v = page[map[i] * WIDTH + c];
            if (v != 0) {
                out[i * WIDTH + c] = v;
            }
        }
    }
    return out;
}

inline Bytes windowRowsOf(const uint8_t* screen) {
    return Bytes(screen + WINDOW_SCREEN_ROW * WIDTH,
                 screen + (WINDOW_SCREEN_ROW + WINDOW_ROWS) * WIDTH);
}

inline Bytes screenWindow() {
    return windowRowsOf(videoMemory());
}

inline Bytes savedBackgroundRows() {
    return Bytes(savedBackground, savedBackground + WINDOW_BYTES);
}

inline const uint8_t* record(uint8_t number) {
    return TransitionTable[number];
}
inline uint8_t steps(uint8_t number) {
    return record(number)[RECORD_STEPS];
}
inline uint8_t switchStep(uint8_t number) {
    return record(number)[RECORD_SWITCH_STEP];
}
inline Bytes mapOf(uint8_t number, uint8_t k) {
    const uint8_t* m = recordMap(record(number), k);
    return Bytes(m, m + WINDOW_ROWS);
}

inline Bytes identityMap() {
    Bytes m(WINDOW_ROWS);
    for (int i = 0; i < WINDOW_ROWS; ++i) {
        m[i] = static_cast<uint8_t>(i + 1);
    }
    return m;
}

} // namespace window_test
