#include "platform/win32/script.h"

#include <cstdio>
#include <cstdlib>

namespace win32 {
namespace {

bool decimal(const std::string& text, size_t& at, uint64_t max, uint64_t& value) {
    const size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + static_cast<uint64_t>(text[at] - '0');
        if (value > max) {
            return false;
        }
        ++at;
    }
    return at > start;
}

} // namespace

bool parseScript(const std::string& text, std::vector<headless::KeyPress>& keys,
                 std::string& error) {
    size_t at = 0;
    while (at < text.size()) {
        uint64_t frame = 0;
        uint64_t code = 0;
        if (!decimal(text, at, 0xFFFFFFFFu, frame) || at >= text.size() || text[at++] != ':' ||
            !decimal(text, at, 255, code) || (at < text.size() && text[at++] != ',')) {
            error = "--keys: want R:K,... with decimal R and K (0-255), at character " +
                    std::to_string(at);
            return false;
        }
        keys.push_back({static_cast<uint32_t>(frame), static_cast<uint8_t>(code)});
    }
    return true;
}

int ScriptedShow::runShow() {
    shell.start();
    return shell.finish(run());
}

void ScriptedShow::takeFrame(uint32_t number, const vga::State& state, vga::FrameKind kind) {
    if (number != freeze) {
        shell.frame(state, kind);
        return;
    }
    screen.present(state);
    const RECT client = screen.clientOnScreen();
    std::printf("frozen at frame %u, client area %ld %ld %ld %ld\n", number, client.left,
                client.top, client.right - client.left, client.bottom - client.top);
    std::fflush(stdout);
    // The frame stays (repainted when uncovered) until the window is closed.
    while (!shell.closing()) {
        WaitMessage();
        shell.pumpEvents();
    }
    requestStop();
}

} // namespace win32
