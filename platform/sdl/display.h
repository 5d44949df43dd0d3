// The window the show is seen in: the emulated screen through the emulated
// DAC, nearest-neighbour scaled into a 4:3 letterbox, vsync off.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <string>

#include "platform/desktop/options.h"
#include "platform/vga/machine.h"
#include "platform/vga/textscreen.h"

namespace sdl {

using desktop::DisplayOptions;

// Text for a person when no window can be opened.
constexpr const char* NO_DISPLAY_HELP =
    "intro needs a graphical display (X11 or Wayland), and none could be opened.\n"
    "To see the show without one, record it headless with intro-capture (beside intro's\n"
    "folder, in platform/headless/), for example as a video, Escape typed after frame 1400:\n"
    "  intro-capture --keys 1400:27 --video show.mp4\n"
    "(intro-capture --help lists frames, key scripts and more), or run ./scripts/run.sh,\n"
    "which does that by itself when there is no display.\n";

class Display {
  public:
    Display() = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ~Display();

    // Opens the window. On failure returns false with a message in error;
    // noDisplay is set when the reason is that there is no display to use.
    bool open(const desktop::DisplayOptions& options, std::string& error, bool& noDisplay);

    // Shows the screen as it stands, through the DAC.
    void present(const vga::State& state);

    void toggleFullscreen();
    // The title says whether the show is paused; in fullscreen, the pause
    // mark inside the picture (desktop::pauseMark).
    void showPaused(bool isPaused);

    SDL_Window* window() const { return sdlWindow; }
    SDL_Renderer* sdlRenderer() const { return renderer; }

  private:
    bool withinDisplay();
    // The picture's drawing, queued in the renderer.
    void draw(const vga::State& state);
    void upload(SDL_Texture* texture, const uint8_t* indices, int width, int height,
                const vga::State& state);

    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* graphics = nullptr; // 320 x 200, mode 13h
    SDL_Texture* text = nullptr;     // 720 x 400, mode 3
    bool integerScaling = false;
    bool videoStarted = false;
    bool paused = false;
    uint8_t textPixels[vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT] = {};
};

} // namespace sdl
