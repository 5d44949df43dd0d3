/*
 * Runs the machine from a key script, passing each frame to takeFrame. run() clears the counters
 * before attaching, since frame() counts on from them and typeKeysAfter moves nextKey forward
 * only.
 */
#include "platform/headless/recorder.h"

#include <algorithm>
#include <utility>

namespace headless {

Recorder::Recorder(std::vector<KeyPress> keys, uint64_t frameLimit)
    : script(std::move(keys)), limit(frameLimit) {
    // Stable, so keys for the same frame are typed in the order given.
    std::stable_sort(script.begin(), script.end(), [](const KeyPress& a, const KeyPress& b) {
        return a.afterFrame < b.afterFrame;
    });
}

void Recorder::typeKeysAfter(uint64_t number) {
    while (nextKey < script.size() && script[nextKey].afterFrame <= number) {
        if (!vga::typeKey(script[nextKey].ascii)) {
            ++dropped;
        }
        ++nextKey;
    }
}

int Recorder::run() {
    frameCount = 0;
    dropped = 0;
    nextKey = 0;
    stopRequested = false;
    vga::attach(this);
    vga::reset();
    // Keys marked 0 go in before the first frame.
    typeKeysAfter(0);
    const int code = vga::run();
    vga::attach(nullptr);
    return code;
}

void Recorder::frame(const vga::State& state, vga::FrameKind kind) {
    ++frameCount;
    takeFrame(frameCount, state, kind);
    typeKeysAfter(frameCount);
    if (stopRequested || (limit != 0 && frameCount >= limit)) {
        vga::stop();
    }
}

} // namespace headless
