/*
 * Feeds the window's messages to the show as actions and can hold it on one frame. The hold,
 * inside frameTaken, keeps calling pollEvents until that sets closeSeen.
 */
#include "platform/win32/front_end.h"

#include <cstdio>

#include "platform/win32/png.h"

namespace win32 {

void FrontEnd::frameTaken(const vga::State& state, uint64_t frameNumber) {
    if (frameNumber != freeze) {
        return;
    }
    screen.present(state);
    const RECT client = screen.clientOnScreen();
    std::printf("frozen at frame %llu, client area %ld %ld %ld %ld\n",
                static_cast<unsigned long long>(frameNumber), client.left, client.top,
                client.right - client.left, client.bottom - client.top);
    // Flushed before the wait, or a reader on a pipe could miss the line until exit.
    std::fflush(stdout);
    // The frame stays (repainted when uncovered) until the window is closed.
    while (!closeSeen) {
        WaitMessage();
        pollEvents();
    }
    vga::stop();
}

void FrontEnd::pollEvents() {
    screen.pump();
    windowed::InputAction actions[16];
    // Takes batches until one comes back empty: 20 waiting actions arrive as 16, then 4, then 0.
    for (int n = screen.takeActions(actions, 16); n > 0; n = screen.takeActions(actions, 16)) {
        for (int i = 0; i < n; ++i) {
            closeSeen = closeSeen || actions[i].kind == windowed::InputAction::Kind::Close;
            route(actions[i]);
        }
    }
}

bool FrontEnd::writeShot(const std::string& path, const vga::State& state, std::string& error) {
    return writeFramePng(path, state, error);
}

} // namespace win32
