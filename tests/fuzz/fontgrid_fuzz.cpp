// libFuzzer target: the font grid reader on arbitrary text. Holds: no crash;
// a refused grid gives a message that names the file and shows every byte
// it quotes as printable text (a NUL must not cut it short); an accepted grid
// has every glyph, every pixel 0-7.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/intro/font_grid.h"

namespace {
[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "font grid property broken: %s (%s)\n", what, detail.c_str());
    __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fontgrid::Font font;
    std::string error;
    if (!fontgrid::parse(text, "font.txt", font, error)) {
        if (error.rfind("font.txt:", 0) != 0) {
            broken("the message does not name the file", error);
        }
        for (const char c : error) {
            if (c < 32 || c > 126) {
                broken("the message holds a byte that is not printable", error);
            }
        }
        return 0;
    }
    if (!error.empty()) {
        broken("an accepted grid left a message", error);
    }
    if (font.glyphs.size() != static_cast<size_t>(fontgrid::COUNT)) {
        broken("an accepted grid does not have every glyph", std::to_string(font.glyphs.size()));
    }
    for (const fontgrid::Glyph& g : font.glyphs) {
        for (const uint8_t v : g) {
            if (v > 7) {
                broken("a pixel outside 0-7", std::to_string(v));
            }
        }
    }
    return 0;
}
