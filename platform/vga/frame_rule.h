// The frame rule, written once for the software VGA machine (machine.cpp) and
// the DOS program's test builds (platform/dos/script.cpp). A frame happens at a
// retrace: a retrace wait begins a retrace and a frame is recorded, unless a
// retrace is still under way, in which case the wait returns at once and no
// frame happens. A retrace stays under way from the wait that began it until
// the next DAC upload completes. A key check with no retrace begun since the
// previous key check (detail levels 0 and 1, where the frame loop never waits)
// is an unpaced frame, recorded before the key is read.
//
// Freestanding: no library beyond <cstdint>, so the DOS build compiles it too.
#pragma once

#include <cstdint>

namespace vga {

class FrameRule {
  public:
    // A retrace wait: true when it begins a retrace, which is a frame.
    constexpr bool retraceWait() {
        if (retraceUnderWay) {
            return false;
        }
        retraceUnderWay = true;
        retraceSinceKeyCheck = true;
        return true;
    }

    // A DAC upload completed: a retrace under way is over.
    constexpr void dacUploaded() { retraceUnderWay = false; }

    // A key check: true when it is an unpaced frame.
    constexpr bool keyCheck() {
        const bool unpaced = !retraceSinceKeyCheck;
        retraceSinceKeyCheck = false;
        return unpaced;
    }

    constexpr bool underWay() const { return retraceUnderWay; }

  private:
    bool retraceUnderWay = false;
    bool retraceSinceKeyCheck = false;
};

} // namespace vga
