// libFuzzer target: the key-script parser on arbitrary bytes, as a --keys
// value and as the text of a key-script file. Holds: no crash; a refused
// script leaves the keys as they were and names the position of the fault; an
// accepted script, written back in decimal form, parses to the same keys; a
// script accepted as a --keys value is accepted as a file's text, with the
// same keys.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vga/key_script.h"

namespace {
[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "key-script property broken: %s (%s)\n", what, detail.c_str());
    __builtin_trap();
}

using Parser = bool (*)(std::string_view, std::vector<vga::KeyPress>&, std::string&);

// Checks one parser on the script; returns the keys it accepted (after the
// sentinel), or false.
bool check(Parser parse, const char* place, std::string_view script,
           std::vector<vga::KeyPress>& keys) {
    const size_t size = script.size();
    const vga::KeyPress sentinel{123, 45};
    keys = {sentinel};
    std::string error;
    if (!parse(script, keys, error)) {
        if (keys.size() != 1 || keys[0].afterFrame != sentinel.afterFrame ||
            keys[0].ascii != sentinel.ascii) {
            broken("a refused script changed the keys", error);
        }
        unsigned long at = 0;
        unsigned long column = 0;
        const bool placed =
            std::strcmp(place, "character") == 0
                ? std::sscanf(error.c_str(), "at character %lu: ", &at) == 1 && at >= 1 &&
                      at <= size + 1
                : std::sscanf(error.c_str(), "at line %lu, column %lu: ", &at, &column) == 2 &&
                      at >= 1 && at <= size + 1 && column >= 1 && column <= size + 1;
        if (!placed || error.find(": expected") == std::string::npos) {
            broken("the message does not name the position and what was expected", error);
        }
        return false;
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
    keys.erase(keys.begin());
    std::string again;
    for (size_t i = 0; i < keys.size(); ++i) {
        again += (i > 0 ? "," : "") + std::to_string(keys[i].afterFrame) + ":" +
                 std::to_string(keys[i].ascii);
    }
    std::vector<vga::KeyPress> reparsed;
    if (!vga::parseKeyScript(again, reparsed, error) || reparsed != keys) {
        broken("the decimal form of an accepted script does not parse back to its keys", again);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    std::vector<vga::KeyPress> asValue;
    std::vector<vga::KeyPress> asText;
    const bool value = check(vga::parseKeyScript, "character", script, asValue);
    const bool text = check(vga::parseKeyScriptText, "line", script, asText);
    if (value && (!text || asText != asValue)) {
        broken("a --keys script reads otherwise from a file", std::string(script));
    }
    return 0;
}
