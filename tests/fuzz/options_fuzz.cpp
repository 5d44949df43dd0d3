// libFuzzer target: intro-capture's command line on arbitrary arguments (the
// input split at NUL bytes). Holds: no crash; a refused command line gives a
// message; an accepted one leaves none. Key scripts read from files (@FILE)
// are left out.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t MAX_ARGS = 64;
    std::vector<std::string> args{"intro-capture"};
    std::string current;
    for (size_t i = 0; i < size && args.size() < MAX_ARGS; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty() && args.size() < MAX_ARGS) {
        args.push_back(current);
    }
    // "--keys @FILE" would read whatever file the input names (a terminal, a
    // pipe); the file form is fuzzed in keyscript-fuzz.
    for (const std::string& a : args) {
        if (a.find('@') != std::string::npos) {
            return 0;
        }
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);

    headless::CaptureOptions options;
    std::string error;
    const bool ok =
        headless::parseOptions(static_cast<int>(args.size()), argv.data(), options, error);
    if (!ok && error.empty()) {
        std::fputs("options property broken: refused without a message\n", stderr);
        __builtin_trap();
    }
    if (ok && !error.empty()) {
        std::fprintf(stderr, "options property broken: accepted with message '%s'\n",
                     error.c_str());
        __builtin_trap();
    }
    return 0;
}
