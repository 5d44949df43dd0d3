// The show on the page: the windowed core's show (pacing on performance.now(),
// keys with Pause and the steps, seeking, the key history), its newest frame
// handed to the page to draw at the next animation frame.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vga/textscreen.h"
#include "platform/web/address.h"
#include "platform/windowed/windowed_show.h"

namespace web {

// The browser has just had its turn (the clock's sleep, clock_web.cpp, gives
// it one): the next present need not give it another.
void browserHadItsTurn();

class PageFrontEnd : public windowed::WindowedShow {
  public:
    explicit PageFrontEnd(const PageOptions& pageOptions);

    // Runs the show once from power-on (at the address's at=, the first
    // time); returns its exit code.
    int play();

    // A key press on the keyboard or on the page's buttons: keys for the
    // show, Pause and the steps (nothing while the show is not running).
    // During a seek, and while a step waits, they wait their turn and are
    // acted on in the order they came once the show stands on the frame.
    void input(const windowed::InputAction& action);

    // While paused: the address's query that opens the page paused on this
    // frame with the keys that led here ("keys=R:K,...&at=N", or "at=N"
    // without keys). Empty while the show runs.
    std::string moment() const;

  private:
    void draw(const vga::State& state) override;
    void pollEvents() override {}       // the page's events come while it has its turn
    void toggleFullscreen() override {} // the page's own
    void screenshot(const vga::State&, uint64_t) override {} // the page's own
    void showPaused(bool paused) override;
    void frameTaken(const vga::State& state, uint64_t frameNumber) override;
    void seekArrived(uint64_t frameNumber, bool opening, int64_t took_ns) override;
    void seekGoesOn(uint64_t frameNumber) override;
    void print(const char*, size_t) override {} // the text screen shows the hint

    // Converts the screen through the DAC into rgba and hands it to the page.
    void handOver(const vga::State& state, uint64_t number);

    uint64_t freezeFrame;
    uint64_t openAt;
    bool startCard;   // the start card comes when the show stands on openAt
    bool openingSeek; // the seek to openAt is under way (or to come)
    bool firstRun = true;
    bool running = false;
    uint8_t textPixels[vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT] = {};
    uint8_t rgba[vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT * 4] = {};
};

} // namespace web
