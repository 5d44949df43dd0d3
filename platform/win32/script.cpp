/*
 * Passes the show's frames to the front end until the chosen number comes, then presents that
 * frame itself and holds it until the window closes.
 */
#include "platform/win32/script.h"

#include <cstdio>

namespace win32 {

int ScriptedShow::runShow() {
    shell.start();
    return shell.finish(run());
}

void ScriptedShow::takeFrame(uint64_t number, const vga::State& state, vga::FrameKind kind) {
    if (number != freeze) {
        shell.frame(state, kind);
        return;
    }
    screen.present(state);
    const RECT client = screen.clientOnScreen();
    std::printf("frozen at frame %llu, client area %ld %ld %ld %ld\n",
                static_cast<unsigned long long>(number), client.left, client.top,
                client.right - client.left, client.bottom - client.top);
    // Flushed now, so that a reader on a pipe gets the line while the frame stands.
    std::fflush(stdout);
    // The frame stays (repainted when uncovered) until the window is closed.
    while (!shell.closing()) {
        WaitMessage();
        shell.pumpEvents();
    }
    requestStop();
}

} // namespace win32
