// The window the show is seen in: the emulated screen through the emulated
// DAC, nearest-neighbour scaled into a 4:3 letterbox, vsync off.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <string>

#include "platform/vga/machine.h"
#include "platform/vga/textscreen.h"
#include "platform/windowed/cursor.h"
#include "platform/windowed/options.h"
#include "platform/windowed/settings.h"
#include "platform/windowed/window_title.h"

namespace sdl {

using windowed::DisplayOptions;

// What to tell a person when no window could be opened: "NAME: ERROR.", and
// with no display at all, how to see the show without one. The program
// started as argv0 names itself and its headless twin by the names they have
// there: installed, qex-intro and qex-intro-capture beside it; in the build
// tree, platform/sdl/intro and platform/headless/intro-capture (and the
// source folder's ./scripts/run.sh).
std::string openFailure(const char* argv0, const std::string& error, bool noDisplay);

class Display {
  public:
    Display() = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ~Display();

    // Opens the window. On failure returns false with a message in error;
    // noDisplay is set when the reason is that there is no display to use.
    // Where it was last time (`remembered`, if known) unless --scale or
    // --fullscreen say otherwise, and if that is still whole on a display.
    bool open(const windowed::DisplayOptions& options, std::string& error, bool& noDisplay,
              const windowed::WindowPlace& remembered = {});
    // Where the window is now (out of fullscreen: where it was before), for
    // the settings.
    windowed::WindowPlace place() const;

    // Shows the screen as it stands, through the DAC.
    void present(const vga::State& state);

    void toggleFullscreen();
    // The title says whether the show is paused; in fullscreen, the pause
    // mark inside the picture (windowed::pauseMark).
    void showPaused(bool isPaused);
    // The title says how far a seek has gone (percent 0-100; -1: over).
    void showSeek(int percent);
    // The title says `text` for a few seconds (a screenshot's file name).
    void notice(const std::string& text);
    // The mouse moved over the window (the cursor shows again).
    void mouseMoved();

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
    // The window's size as the X server has it (0: not known), looked at in
    // withinDisplay before each drawing.
    int serverWidth = 0;
    int serverHeight = 0;
    windowed::WindowTitle title;
    void retitle();
    windowed::CursorRule cursor;
    windowed::WindowPlace lastPlace; // out of fullscreen, at the last present
    uint8_t textPixels[vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT] = {};
};

} // namespace sdl
