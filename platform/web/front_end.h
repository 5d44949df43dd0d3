// The show on the page: the software VGA machine run by the recorder (so that
// frames are numbered as intro-capture numbers them), paced on a retrace grid
// laid on performance.now(), its newest frame handed to the page to draw at
// the next animation frame.
#pragma once

#include <cstdint>

#include "platform/desktop/key_router.h"
#include "platform/desktop/retrace_grid.h"
#include "platform/headless/recorder.h"
#include "platform/vga/textscreen.h"
#include "platform/web/address.h"

namespace web {

class PageFrontEnd : public headless::Recorder {
  public:
    explicit PageFrontEnd(const PageOptions& pageOptions)
        : Recorder(pageOptions.keys, 0), options(pageOptions) {}

    // Runs the show once from power-on; returns its exit code.
    int play();

    // A key pressed on the keyboard or on the on-screen keys (ignored when the
    // address gives a key script).
    void typeKey(uint8_t code);

  protected:
    void takeFrame(uint64_t number, const vga::State& state, vga::FrameKind kind) override;

  private:
    void pollInput() override {}
    // Converts the screen through the DAC into rgba and hands it to the page.
    void present(const vga::State& state, uint64_t number);

    PageOptions options;
    desktop::RetraceGrid grid{0};
    desktop::KeyRouter keys;
    int64_t lastYield_ns = 0;
    int64_t nextUnpaced_ns = 0; // when the unpaced loop next presents
    bool running = false;
    uint8_t textPixels[vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT] = {};
    uint8_t rgba[vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT * 4] = {};
};

} // namespace web
