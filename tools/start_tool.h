// The start every tool makes: --version ("NAME VERSION", the project's version
// from CMakeLists.txt: INTRO_VERSION, set for every tool by
// tools/CMakeLists.txt), partial outputs removed on a signal, and the count of
// arguments checked against the usage line.
#pragma once

#include <cstdio>
#include <cstring>

#include "platform/files/partial_files.h"

namespace tools {

// True (after printing the version) when the only argument is --version.
inline bool versionAsked(int argc, char** argv, const char* name) {
    if (argc != 2 || std::strcmp(argv[1], "--version") != 0) {
        return false;
    }
    std::printf("%s %s\n", name, INTRO_VERSION);
    return true;
}

// -1 when the tool is to run with its fewest to most arguments; otherwise the
// exit code to end with: 0 after --version, 2 after the usage ("usage: NAME
// ARGUMENTS") for a wrong count.
inline int startTool(int argc, char** argv, const char* name, int fewest, int most,
                     const char* arguments) {
    if (versionAsked(argc, argv, name)) {
        return 0;
    }
    files::removePartialsOnSignal();
    if (argc - 1 < fewest || argc - 1 > most) {
        std::fprintf(stderr, "usage: %s %s\n", name, arguments);
        return 2;
    }
    return -1;
}

} // namespace tools
