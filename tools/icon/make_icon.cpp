// make-icon PICTURE.png ICON.png
//
// The desktop icon: the show's picture on black in a 256 x 256 square, its
// rows stretched 1.2 times as the show's pixels are (nearest row), centred;
// an indexed PNG with the picture's own colours.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/files/output_file.h"
#include "tools/picture/codec.h"
#include "tools/start_tool.h"

using namespace picture_tool;

namespace {

constexpr int ICON_SIZE = 256;

} // namespace

int main(int argc, char** argv) {
    if (const int code = tools::startTool(argc, argv, "make-icon", 2, 2, "PICTURE.png ICON.png");
        code >= 0) {
        return code;
    }
    try {
        const IndexedImage picture = readIndexedPng(argv[1]);
        const int tall = picture.height * 6 / 5;
        if (picture.width > ICON_SIZE || tall > ICON_SIZE) {
            throw Error(std::string(argv[1]) + ": too large for a 256 x 256 icon");
        }
        IndexedImage icon;
        icon.width = ICON_SIZE;
        icon.height = ICON_SIZE;
        icon.colours = picture.colours;
        icon.pixels.assign(static_cast<size_t>(ICON_SIZE) * ICON_SIZE, 0);
        const int left = (ICON_SIZE - picture.width) / 2;
        const int top = (ICON_SIZE - tall) / 2;
        for (int y = 0; y < tall; ++y) {
            const uint8_t* from =
                picture.pixels.data() + static_cast<size_t>(y * 5 / 6) * picture.width;
            uint8_t* to = icon.pixels.data() + static_cast<size_t>(top + y) * ICON_SIZE + left;
            std::copy(from, from + picture.width, to);
        }
        writeIndexedPng(argv[2], icon);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
