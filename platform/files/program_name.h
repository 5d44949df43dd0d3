// The name a program was started under, as its usage, version and error
// lines say it: argv[0]'s last part without ".exe" ("qex-intro" installed,
// "intro" in the build, "intro" for intro.exe), or `fallback` when argv[0]
// is missing or empty.
#pragma once

#include <cctype>
#include <string>

namespace files {

inline std::string programName(const char* argv0, const char* fallback = "intro") {
    std::string name = argv0 != nullptr ? argv0 : "";
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    if (name.size() > 4) {
        std::string ending = name.substr(name.size() - 4);
        for (char& c : ending) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (ending == ".exe") {
            name.resize(name.size() - 4);
        }
    }
    return name.empty() ? fallback : name;
}

} // namespace files
