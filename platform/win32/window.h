// The window the show is seen in on Windows: the emulated screen through the
// emulated DAC, scaled nearest-neighbour by our own code into a 4:3 picture
// with black bars (platform/vga/picture_rect.h) and drawn 1:1 with GDI, so the
// pixels are the same wherever GDI would stretch otherwise.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vga/machine.h"
#include "platform/vga/picture_rect.h"
#include "platform/vga/textscreen.h"
#include "platform/windowed/cursor.h"
#include "platform/windowed/input.h"
#include "platform/windowed/options.h"
#include "platform/windowed/pause_mark.h"
#include "platform/windowed/settings.h"
#include "platform/windowed/window_title.h"

namespace win32 {

class Window {
  public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens and shows the window; false with a message in error.
    // Where it was last time (`remembered`, if known) unless --scale or
    // --fullscreen say otherwise, and if that is still whole on the work area.
    bool open(const windowed::DisplayOptions& options, std::string& error,
              const windowed::WindowPlace& remembered = {});
    // Where the window is now (out of fullscreen: where it was before), for
    // the settings.
    windowed::WindowPlace place() const;

    // Shows the screen as it stands, through the DAC.
    void present(const vga::State& state);

    // Dispatches the waiting messages; what they mean is collected until
    // takeActions.
    void pump();
    // The input actions collected since the last call, oldest first.
    int takeActions(windowed::InputAction* actions, int max);

    void toggleFullscreen();
    // The title says whether the show is paused; in fullscreen, the pause
    // mark inside the picture (windowed::pauseMark).
    void showPaused(bool isPaused);
    // The title says how far a seek has gone (percent 0-100; -1: over).
    void showSeek(int percent);
    // The title says `text` for a few seconds (a screenshot's file name).
    void notice(const std::string& text);

    HWND handle() const { return hwnd; }
    // The client area on the screen (where its top-left pixel is) and its size.
    RECT clientOnScreen() const;

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void compose(const uint8_t* indices, int width, int height, const vga::State& state);
    void blit();
    void fill(const vga::Rect& r, uint32_t colour); // into the picture, clipped
    void queue(const windowed::InputAction& action);

    HWND hwnd = nullptr;
    HDC dc = nullptr;
    bool integerScaling = false;
    bool fullscreen = false;
    bool paused = false;
    windowed::WindowTitle title;
    void retitle();
    // The cursor over the client area (hidden in fullscreen while still).
    windowed::CursorRule cursor;
    bool cursorHidden = false;
    windowed::WindowPlace lastPlace; // out of fullscreen, at the last present
    void showCursor(bool show);
    WINDOWPLACEMENT windowed{};
    int clientWidth = 0;
    int clientHeight = 0;
    // The client area's picture, 32-bit 0x00RRGGBB, top-down.
    std::vector<uint32_t> pixels;
    int pixelsWidth = 0;
    int pixelsHeight = 0;
    std::vector<int> columnSource; // source column of each picture column
    uint8_t textPixels[vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT] = {};
    static constexpr int MAX_ACTIONS = 64;
    windowed::InputAction actions[MAX_ACTIONS];
    int actionCount = 0;
};

} // namespace win32
