// libFuzzer target: the picture tool's PNG reader on arbitrary bytes. Holds:
// no crash and no allocation beyond the picture's size whatever the header
// says (the run's memory limit catches one); a refused file gives an error
// that names it; an accepted one is the show's picture size, every pixel
// read.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/intro/codec.h"

namespace {
[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "PNG reader property broken: %s (%s)\n", what, detail.c_str());
    __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    picture_tool::IndexedImage image;
    try {
        image = picture_tool::decodeIndexedPng(data, size, "input.png");
    } catch (const picture_tool::Error& e) {
        const std::string message = e.what();
        if (message.find("'input.png'") == std::string::npos) {
            broken("the message does not name the file", message);
        }
        return 0;
    }
    if (image.width != PICTURE_WIDTH || image.height != PICTURE_HEIGHT ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        broken("an accepted picture is not 250 x 105",
               std::to_string(image.width) + " x " + std::to_string(image.height));
    }
    if (image.colours.empty() || image.colours.size() > 256) {
        broken("an accepted picture has no PLTE of 1-256 entries",
               std::to_string(image.colours.size()));
    }
    return 0;
}
