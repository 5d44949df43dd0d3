// The mouse cursor over the window: hidden in fullscreen once it has stood
// still for STILL_NS, shown again as soon as it moves or the window leaves
// fullscreen; always shown in a window. A front end tells it of each mouse
// move and asks at each present, and calls its toolkit only when the answer
// changes.
#pragma once

#include <cstdint>

namespace windowed {

class CursorRule {
  public:
    static constexpr int64_t STILL_NS = 2'000'000'000;

    void moved(int64_t now_ns) { lastMove_ns = now_ns; }
    // Calls show(true or false) when the cursor is to be shown or hidden and
    // was not: once per change.
    template <class Show> void update(bool fullscreen, int64_t now_ns, Show&& show) {
        if (fullscreen && !wasFullscreen) {
            lastMove_ns = now_ns; // still from here
        }
        wasFullscreen = fullscreen;
        const bool wanted = !fullscreen || now_ns - lastMove_ns < STILL_NS;
        if (wanted != shown) {
            shown = wanted;
            show(wanted);
        }
    }

  private:
    int64_t lastMove_ns = 0;
    bool wasFullscreen = false;
    bool shown = true;
};

} // namespace windowed
