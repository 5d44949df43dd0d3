#include "platform/vga/recorder.h"

#include <algorithm>
#include <utility>

namespace vga {

Recorder::Recorder(std::vector<KeyPress> keys, uint64_t frameLimit)
    : script(std::move(keys)), limit(frameLimit) {
    std::stable_sort(script.begin(), script.end(), [](const KeyPress& a, const KeyPress& b) {
        return a.afterFrame < b.afterFrame;
    });
}

void Recorder::typeKeysAfter(uint64_t number) {
    while (nextKey < script.size() && script[nextKey].afterFrame <= number) {
        if (!typeKey(script[nextKey].ascii)) {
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
    attach(this);
    reset();
    typeKeysAfter(0);
    const int code = vga::run();
    attach(nullptr);
    return code;
}

void Recorder::frame(const vga::State& state, vga::FrameKind kind) {
    ++frameCount;
    takeFrame(frameCount, state, kind);
    typeKeysAfter(frameCount);
    if (stopRequested || (limit != 0 && frameCount >= limit)) {
        stop();
    }
}

} // namespace vga
