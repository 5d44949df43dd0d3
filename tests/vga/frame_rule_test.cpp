// The frame rule on its own, as the DOS test builds use it: a sequence of
// retrace waits (W), DAC uploads (U) and key checks (K), and the frames it
// makes (R for a retrace frame, K for an unpaced one, . for none).
#include <gtest/gtest.h>

#include <string>

#include "platform/vga/frame_rule.h"

namespace {

std::string framesOf(const std::string& events) {
    vga::FrameRule rule;
    std::string frames;
    for (const char e : events) {
        if (e == 'W') {
            frames += rule.retraceWait() ? 'R' : '.';
        } else if (e == 'U') {
            rule.dacUploaded();
            frames += '.';
        } else {
            frames += rule.keyCheck() ? 'K' : '.';
        }
    }
    return frames;
}

TEST(FrameRule, EventsAndTheirFrames) {
    const struct {
        const char* events;
        const char* frames;
        const char* what;
    } cases[] = {
        {"WUWU", "R.R.", "each wait after an upload begins a retrace"},
        {"WWWU", "R...", "waits while a retrace is under way make no frame"},
        {"WKWUK", "R...K", "a wait under way begins no retrace: the next key check is unpaced"},
        {"KKK", "KKK", "key checks with no retrace between are unpaced frames"},
        {"WUKK", "R..K", "the second key check after a retrace is unpaced"},
        {"KWUKWUK", "KR..R..", "the paced loop: one frame a loop frame"},
        {"UUK", "..K", "uploads alone begin nothing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(framesOf(c.events), c.frames) << c.events << ": " << c.what;
    }
}

} // namespace
