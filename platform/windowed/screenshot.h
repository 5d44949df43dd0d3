// The screenshots of a windowed front end: the file's name and how one is
// taken and reported. The front end supplies the files part.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files/quote.h"

namespace windowed {

// "intro-NNNNNN.png", NNNNNN the frame's number as intro-capture counts them
// (at least six digits).
inline std::string screenshotName(uint64_t frame) {
    char name[40];
    std::snprintf(name, sizeof name, "intro-%06llu.png", static_cast<unsigned long long>(frame));
    return name;
}

// Takes the screenshot of frame `frame`: the folder made ready on the first
// one (prepare(folder, error), true once done), the file folder/intro-NNNNNN.png
// written by write(path, error), and the outcome on standard error ("intro:
// screenshot 'PATH'", quoted, or "intro: screenshot not written: " and why).
// The show goes on either way. Returns what the window says of it for a
// moment: the file's name, or that none was written.
template <typename Prepare, typename Write>
std::string takeScreenshot(const std::string& folder, uint64_t frame, bool& folderReady,
                           Prepare&& prepare, Write&& write) {
    std::string error;
    if (!folderReady && !prepare(folder, error)) {
        std::fprintf(stderr, "intro: screenshot not written: --shots %s\n", error.c_str());
        return "screenshot not written";
    }
    folderReady = true;
    const std::string path = folder + "/" + screenshotName(frame);
    if (write(path, error)) {
        std::fprintf(stderr, "intro: screenshot %s\n", files::inQuotes(path).c_str());
        return screenshotName(frame);
    }
    std::fprintf(stderr, "intro: screenshot not written: %s\n", error.c_str());
    return "screenshot not written";
}

} // namespace windowed
