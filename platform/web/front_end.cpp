#include "platform/web/front_end.h"

#include <algorithm>
#include <emscripten.h>

#include "platform/web/page.h"
#include "shared/types.h"

namespace web {
namespace {

constexpr int64_t PERIOD_NS = desktop::RETRACE_PERIOD_NUM_NS / desktop::RETRACE_PERIOD_DEN;

int64_t now_ns() {
    return static_cast<int64_t>(emscripten_get_now() * 1e6);
}

} // namespace

int PageFrontEnd::play() {
    keys = desktop::KeyRouter{};
    grid = desktop::RetraceGrid(now_ns());
    lastYield_ns = now_ns();
    running = true;
    const int code = run();
    running = false;
    return code;
}

void PageFrontEnd::typeKey(uint8_t code) {
    if (!running || options.scripted) {
        return;
    }
    desktop::InputAction action;
    action.kind = desktop::InputAction::Kind::Keys;
    action.count = 1;
    action.codes[0] = code;
    keys.act(action);
}

void PageFrontEnd::present(const vga::State& state, uint64_t number) {
    const uint8_t* indices = state.vram;
    int width = 320, height = 200;
    if (state.mode != MODE_13H) {
        vga::renderTextScreen(state, textPixels);
        indices = textPixels;
        width = vga::TEXT_PIXEL_WIDTH;
        height = vga::TEXT_PIXEL_HEIGHT;
    }
    uint8_t colours[256][4];
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            colours[i][c] = vga::expand6to8(state.dac[i * 3 + c]);
        }
        colours[i][3] = 255;
    }
    uint8_t* out = rgba;
    for (int i = 0; i < width * height; ++i, out += 4) {
        const uint8_t* colour = colours[indices[i]];
        out[0] = colour[0];
        out[1] = colour[1];
        out[2] = colour[2];
        out[3] = 255;
    }
    pagePresent(rgba, width, height, static_cast<double>(number));
}

void PageFrontEnd::takeFrame(uint64_t number, const vga::State& state, vga::FrameKind kind) {
    const int64_t now = now_ns();
    if (number == options.freezeFrame) {
        // Stop for good inside the call that records this frame: the canvas
        // keeps its screen and DAC.
        present(state, number);
        pageFreeze(static_cast<double>(number));
    }
    if (!options.paced) {
        // As fast as the page allows: one present and one yield per period.
        if (now - lastYield_ns >= PERIOD_NS) {
            lastYield_ns = now;
            present(state, number);
            pageYield();
        }
        return;
    }
    if (kind == vga::FrameKind::Retrace) {
        // The show waits for this retrace: sleep to its tick.
        const int64_t at = grid.retrace(now);
        if (at > now) {
            emscripten_sleep(static_cast<unsigned>((at - now + 500'000) / 1'000'000));
            lastYield_ns = now_ns();
        }
        present(state, number);
        nextUnpaced_ns = grid.nextTick_ns();
        if (now_ns() - lastYield_ns >= PERIOD_NS) {
            // Late for every tick (a slow device): still let the page draw.
            lastYield_ns = now_ns();
            pageYield();
        }
    } else if (now >= nextUnpaced_ns) {
        // Unpaced (detail levels 0 and 1): the page shows one frame per tick
        // and the browser gets its turn, which waits for the display's next
        // frame when the last one handed over is not drawn yet. The next
        // present comes a tick later, but never sooner than most of a tick
        // after the browser gave control back, so that the loop runs between
        // the display's frames instead of starving them.
        present(state, number);
        pageYield();
        const int64_t after = now_ns();
        lastYield_ns = after;
        nextUnpaced_ns = std::max(nextUnpaced_ns + PERIOD_NS, after + PERIOD_NS * 2 / 3);
    }
}

} // namespace web
