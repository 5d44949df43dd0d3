// --version of the tools: "NAME VERSION", the project's version from
// CMakeLists.txt (INTRO_VERSION, set for every tool by tools/CMakeLists.txt).
#pragma once

#include <cstdio>
#include <cstring>

namespace tools {

// True (after printing the version) when the only argument is --version.
inline bool versionAsked(int argc, char** argv, const char* name) {
    if (argc != 2 || std::strcmp(argv[1], "--version") != 0) {
        return false;
    }
    std::printf("%s %s\n", name, INTRO_VERSION);
    return true;
}

} // namespace tools
