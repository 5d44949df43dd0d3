#include "platform/web/front_end.h"

#include "platform/vga/dac.h"
#include "platform/web/page.h"
#include "shared/types.h"

namespace {

constexpr int64_t PERIOD_NS = windowed::RETRACE_PERIOD_NUM_NS / windowed::RETRACE_PERIOD_DEN;

// Whether the browser has had its turn since the last frame was handed
// over, and when it last had it.
bool yieldedSincePresent = false;
int64_t lastYield_ns = 0;

void yieldToPage() {
    pageYield();
    web::browserHadItsTurn();
}

windowed::Options coreOptions(const web::PageOptions& page) {
    windowed::Options options;
    options.speed = page.speed;
    if (!page.paced) {
        // As fast as the page allows, every frame: one present per tick.
        options.speed.unlimited = true;
        options.speed.pacedRetraces = false;
    }
    options.play = page.scripted;
    options.keys = page.keys;
    return options;
}

} // namespace

namespace web {

void browserHadItsTurn() {
    yieldedSincePresent = true;
    lastYield_ns = windowed::now_ns();
}

PageFrontEnd::PageFrontEnd(const PageOptions& pageOptions)
    : WindowedShow(coreOptions(pageOptions)), freezeFrame(pageOptions.freezeFrame),
      openAt(pageOptions.at), startCard(!pageOptions.startAtOnce),
      openingSeek(pageOptions.at != 0) {}

int PageFrontEnd::play() {
    lastYield_ns = windowed::now_ns();
    running = true;
    // at= for the first run; "play again" is from power-on.
    const int code = run(firstRun ? openAt : 0);
    running = false;
    firstRun = false;
    return code;
}

void PageFrontEnd::input(const windowed::InputAction& action) {
    // During a seek (the page has its turn now and then, seekGoesOn) and
    // while a step waits, route() keeps the action to be acted on in turn
    // once the show stands on the frame, as in the desktop windows.
    if (running) {
        route(action);
    }
}

std::string PageFrontEnd::moment() const {
    if (!running || !paused()) {
        return {};
    }
    const uint64_t frame = frames();
    std::string keys;
    for (const vga::KeyPress& key : keyLog().entries()) {
        if (key.afterFrame >= frame) {
            break; // typed after this frame: not what led here
        }
        keys += (keys.empty() ? "keys=" : ",") + std::to_string(key.afterFrame) + ":" +
                std::to_string(key.ascii);
    }
    return keys + (keys.empty() ? "" : "&") + "at=" + std::to_string(frame);
}

void PageFrontEnd::showPaused(bool paused) {
    pagePaused(paused ? 1 : 0);
}

void PageFrontEnd::draw(const vga::State& state) {
    const bool slept = yieldedSincePresent;
    if (!slept && windowed::now_ns() - lastYield_ns < PERIOD_NS * 2 / 3) {
        // No sleep before this present (the loop at full speed, or a device
        // too slow for the grid) and the browser had its turn a moment ago,
        // perhaps waiting for the display: the loop runs on, and a later
        // tick shows a newer frame.
        return;
    }
    handOver(state, frames());
    if (!slept) {
        yieldToPage(); // the browser's turn, which the sleep would have given
    }
    yieldedSincePresent = false;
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
    const vga::DacColours colours = vga::expandDac(state.dac);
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

void PageFrontEnd::frameTaken(const vga::State& state, uint64_t number) {
    if (number == freezeFrame) {
        // Stop for good inside the call that records this frame: the canvas
        // keeps its screen and DAC.
        handOver(state, number);
        pageFreeze(static_cast<double>(number));
    }
}

void PageFrontEnd::seekArrived(uint64_t frameNumber, bool opening, int64_t took_ns) {
    // The frame is on its way to the canvas; draw it now, so that a step
    // shows at once.
    handOver(vga::state(), frameNumber);
    if (opening) {
        openingSeek = false;
    }
    pageSeeked(static_cast<double>(frameNumber), static_cast<double>(took_ns) / 1e6);
    if (opening && startCard) {
        // The start card over the frame of at=: "Play from here" lets the
        // show go on from it, as Pause again would.
        pageWaitForStart("Play from here");
        route(windowed::InputAction::of(windowed::InputAction::Kind::Pause));
    }
}

} // namespace web

namespace web {

void PageFrontEnd::seekGoesOn(uint64_t frameNumber) {
    // A seek of many frames (a few hundred thousand take seconds here): the
    // browser has its turn now and then, so that the page stays alive.
    if (windowed::now_ns() - lastYield_ns > 100'000'000) {
        if (openingSeek) {
            // The frame of at= is seconds away: the page shows how far.
            pageSeekProgress(static_cast<double>(frameNumber), static_cast<double>(openAt));
        }
        yieldToPage();
    }
}

} // namespace web
