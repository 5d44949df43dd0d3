/*
 * Counts frames as the machine reports them, hands each to takeFrame, and only then types the keys
 * due after it and checks whether to stop.
 */
#include "platform/vga/recorder.h"

#include <utility>

namespace vga {

Recorder::Recorder(std::vector<KeyPress> keys, uint64_t frameLimit)
    : script(std::move(keys)), limit(frameLimit) {}

void Recorder::typeKeysAfter(uint64_t number) {
    script.typeDue(number, [this](uint8_t ascii) {
        if (!typeKey(ascii)) {
            ++dropped;
        }
    });
}

int Recorder::run() {
    // Everything a run changes is put back here, so one Recorder can run repeatedly.
    frameCount = 0;
    dropped = 0;
    script.rewind();
    stopRequested = false;
    return runFromPowerOn(*this, [this] { typeKeysAfter(0); });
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
