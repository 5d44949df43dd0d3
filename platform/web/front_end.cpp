#include "platform/web/front_end.h"

#include <emscripten.h>

#include "platform/web/page.h"
#include "shared/detail_level.h"
#include "shared/types.h"

namespace windowed {

// The desktop core's clock and sleep, as the page has them.
int64_t now_ns() {
    return static_cast<int64_t>(emscripten_get_now() * 1e6);
}

void sleepUntil_ns(int64_t deadline_ns) {
    const int64_t left = deadline_ns - now_ns();
    if (left > 0) {
        emscripten_sleep(static_cast<unsigned>((left + 500'000) / 1'000'000));
    }
}

} // namespace windowed

namespace web {
namespace {

constexpr int64_t PERIOD_NS = windowed::RETRACE_PERIOD_NUM_NS / windowed::RETRACE_PERIOD_DEN;

} // namespace

int PageFrontEnd::play() {
    keys = windowed::KeyRouter{};
    pacing = windowed::Pacing(options.speed, now_ns());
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
    keys.act(windowed::InputAction::key(code));
}

void PageFrontEnd::comfort(windowed::InputAction::Kind kind) {
    if (!running) {
        return;
    }
    keys.act(windowed::InputAction::of(kind));
    showPause();
}

void PageFrontEnd::showPause() {
    if (keys.pause().paused() != shownPaused) {
        shownPaused = keys.pause().paused();
        pagePaused(shownPaused ? 1 : 0);
    }
}

int64_t PageFrontEnd::now_ns() {
    return windowed::now_ns();
}

void PageFrontEnd::sleepUntil_ns(int64_t deadline_ns) {
    windowed::sleepUntil_ns(deadline_ns);
    yieldedSincePresent = true;
    lastYield_ns = now_ns();
}

void PageFrontEnd::yieldToPage() {
    pageYield();
    yieldedSincePresent = true;
    lastYield_ns = now_ns();
}

void PageFrontEnd::present() {
    const bool slept = yieldedSincePresent;
    if (!slept && now_ns() - lastYield_ns < PERIOD_NS * 2 / 3) {
        // No sleep before this present (the loop at full speed, or a device
        // too slow for the grid) and the browser had its turn a moment ago,
        // perhaps waiting for the display: the loop runs on, and a later
        // tick shows a newer frame.
        return;
    }
    handOver(*current, currentNumber);
    if (!slept) {
        yieldToPage(); // the browser's turn, which the sleep would have given
    }
    yieldedSincePresent = false;
    showPause(); // a key typed during the browser's turn may have ended a pause
}

void PageFrontEnd::handOver(const vga::State& state, uint64_t number) {
    const uint8_t* indices = state.vram;
    int width = 320, height = 200;
    if (state.mode != MODE_13H) {
        vga::renderTextScreen(state, textPixels);
        indices = textPixels;
        width = vga::TEXT_PIXEL_WIDTH;
        height = vga::TEXT_PIXEL_HEIGHT;
    }
    uint8_t colours[256][3];
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            colours[i][c] = vga::expand6to8(state.dac[i * 3 + c]);
        }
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
    current = &state;
    currentNumber = number;
    if (number == options.freezeFrame) {
        // Stop for good inside the call that records this frame: the canvas
        // keeps its screen and DAC.
        handOver(state, number);
        pageFreeze(static_cast<double>(number));
    }
    if (!options.paced) {
        // As fast as the page allows: one present and one yield per period.
        if (now_ns() - lastYield_ns >= PERIOD_NS) {
            handOver(state, number);
            yieldToPage();
        }
        return;
    }
    if (keys.pause().frameArrived()) {
        pacing.stepped(*this);
    } else {
        pacing.frame(*this, kind, DetailLevel);
    }
    pacing.hold(*this, keys.pause());
}

} // namespace web
