// The show on the page: the software VGA machine run by the recorder (so that
// frames are numbered as intro-capture numbers them), paced by the desktop
// core's pacing on performance.now(), its newest frame handed to the page to
// draw at the next animation frame.
#pragma once

#include <cstdint>

#include "platform/vga/recorder.h"
#include "platform/vga/textscreen.h"
#include "platform/web/address.h"
#include "platform/windowed/key_router.h"
#include "platform/windowed/pacing.h"

namespace web {

class PageFrontEnd : public vga::Recorder, private windowed::FrameHost {
  public:
    explicit PageFrontEnd(const PageOptions& pageOptions)
        : Recorder(pageOptions.keys, 0), options(pageOptions), pacing(pageOptions.speed, 0) {}

    // Runs the show once from power-on; returns its exit code.
    int play();

    // A key pressed on the keyboard or on the on-screen keys (ignored when the
    // address gives a key script).
    void typeKey(uint8_t code);
    // Pause and the step key (as in the desktop window).
    void comfort(windowed::InputAction::Kind kind);

  protected:
    void takeFrame(uint64_t number, const vga::State& state, vga::FrameKind kind) override;

  private:
    void pollInput() override {}
    // FrameHost: the page's clock, its sleep (which lets the browser run)
    // and its present.
    int64_t now_ns() override;
    void sleepUntil_ns(int64_t deadline_ns) override;
    void present() override;
    void yieldToPage();
    // Tells the page when Pause holds the show or lets it go on.
    void showPause();
    // Converts the screen through the DAC into rgba and hands it to the page.
    void handOver(const vga::State& state, uint64_t number);

    PageOptions options;
    windowed::Pacing pacing;
    windowed::KeyRouter keys;
    const vga::State* current = nullptr;
    uint64_t currentNumber = 0;
    bool yieldedSincePresent = false;
    int64_t lastYield_ns = 0;
    bool running = false;
    bool shownPaused = false;
    uint8_t textPixels[vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT] = {};
    uint8_t rgba[vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT * 4] = {};
};

} // namespace web
