// The start every tool makes: the start of every host program
// (program_start_posix.h), --version ("NAME VERSION", the project's version
// from CMakeLists.txt: INTRO_VERSION, set for every tool by
// tools/CMakeLists.txt), --help, standard output checked at the end, partial
// outputs removed on a signal, and the arguments checked against the usage
// line.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files/partial_files_posix.h"
#include "platform/files/program_start_posix.h"
#include "platform/files/quote.h"
#include "platform/files/standard_output.h"

namespace tools {

// Registers a check of standard output for the end of the process: when
// anything written to it was lost, a message on standard error and exit code 1
// instead of the code main returned.
inline void checkStandardOutputAtExit(const char* name) {
    static const char* program = nullptr;
    if (program == nullptr) {
        program = name;
        std::atexit([] {
            std::string error;
            if (!files::flushStandardOutput(error)) {
                std::fprintf(stderr, "%s: %s\n", program, error.c_str());
                std::_Exit(1);
            }
        });
    }
}

// True (after printing the version) when the only argument is --version.
inline bool versionAsked(int argc, char** argv, const char* name) {
    if (argc != 2 || std::strcmp(argv[1], "--version") != 0) {
        return false;
    }
    std::printf("%s %s\n", name, INTRO_VERSION);
    return true;
}

// -1 when the tool is to run with its fewest to most arguments; otherwise the
// exit code to end with: 0 after --version or --help (the usage on standard
// output), 2 after the usage on standard error for a wrong count or an
// argument that starts with "--" (an option no tool has, never a file name).
// Standard output is checked when the tool ends: a write that failed (a full
// disk, a closed pipe) turns the exit code into 1, with a message.
inline int startTool(int argc, char** argv, const char* name, int fewest, int most,
                     const char* arguments) {
    files::startProgram();
    checkStandardOutputAtExit(name);
    if (versionAsked(argc, argv, name)) {
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: %s %s\n", name, arguments);
        return 0;
    }
    files::removePartialsOnSignal();
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--", 2) == 0) {
            std::fprintf(stderr, "%s: unknown option %s\nusage: %s %s\n", name,
                         files::inQuotes(argv[i]).c_str(), name, arguments);
            return 2;
        }
    }
    if (argc - 1 < fewest || argc - 1 > most) {
        std::fprintf(stderr, "usage: %s %s\n", name, arguments);
        return 2;
    }
    return -1;
}

} // namespace tools
