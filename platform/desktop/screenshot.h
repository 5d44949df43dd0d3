// The name a windowed front end gives the screenshot of a frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace desktop {

// "intro-NNNNNN.png", NNNNNN the frame's number as intro-capture counts them
// (at least six digits).
inline std::string screenshotName(uint64_t frame) {
    char name[40];
    std::snprintf(name, sizeof name, "intro-%06llu.png", static_cast<unsigned long long>(frame));
    return name;
}

} // namespace desktop
