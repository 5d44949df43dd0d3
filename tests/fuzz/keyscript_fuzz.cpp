// libFuzzer target: intro-capture's key-script parser on arbitrary bytes.
// Holds: no crash; a refused script leaves the keys as they were and names the
// position of the fault; an accepted script, written back in decimal form,
// parses to the same keys.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/options.h"

namespace {
[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "key-script property broken: %s (%s)\n", what, detail.c_str());
    __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const headless::KeyPress sentinel{123, 45};
    std::vector<headless::KeyPress> keys{sentinel};
    std::string error;
    if (!headless::parseKeyScript(script, keys, error)) {
        if (keys.size() != 1 || keys[0].afterFrame != sentinel.afterFrame ||
            keys[0].ascii != sentinel.ascii) {
            broken("a refused script changed the keys", error);
        }
        unsigned long at = 0;
        if (std::sscanf(error.c_str(), "at character %lu: ", &at) != 1 || at < 1 || at > size + 1 ||
            error.find(": expected") == std::string::npos) {
            broken("the message does not name the position and what was expected", error);
        }
        return 0;
    }
    if (!error.empty()) {
        broken("an accepted script left a message", error);
    }
    if (keys.empty() || keys[0].afterFrame != sentinel.afterFrame) {
        broken("an accepted script lost the keys before it", "");
    }
    if (size == 0 && keys.size() != 1) {
        broken("the empty script typed keys", "");
    }
    std::string again;
    for (size_t i = 1; i < keys.size(); ++i) {
        again += (i > 1 ? "," : "") + std::to_string(keys[i].afterFrame) + ":" +
                 std::to_string(keys[i].ascii);
    }
    std::vector<headless::KeyPress> reparsed;
    if (!headless::parseKeyScript(again, reparsed, error) || reparsed.size() + 1 != keys.size()) {
        broken("the decimal form of an accepted script does not parse back", again);
    }
    for (size_t i = 0; i < reparsed.size(); ++i) {
        if (reparsed[i].afterFrame != keys[i + 1].afterFrame ||
            reparsed[i].ascii != keys[i + 1].ascii) {
            broken("the decimal form parses to other keys", again);
        }
    }
    return 0;
}
