// libFuzzer target: the players' check of a packed intro on arbitrary bytes.
// Holds: no crash, no read outside the input (the sanitizers see one), and an
// accepted block's view lies inside the input: every page ends inside it, and
// the scroll text ends with its 0.
#include <cstdint>
#include <cstdio>

#include "resources/intro_block.h"

namespace {
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "packed intro check property broken: %s\n", what);
    __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IntroView view;
    const uint32_t bytes = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    if (checkIntroBlock(data, bytes, 0, view) != BlockFault::None) {
        if (view.font != nullptr) {
            broken("a refused block filled the view");
        }
        return 0;
    }
    const uint8_t* end = data + size;
    auto inside = [&](const uint8_t* p, uint32_t n) { return p >= data && p + n <= end; };
    if (!inside(view.font, FONT_PACKED_BYTES) || !inside(view.picture, view.pictureBytes) ||
        !inside(view.scrollText, view.scrollLength + 1u) || !inside(view.about, view.aboutBytes)) {
        broken("a section of an accepted block leaves the input");
    }
    if (view.scrollText[view.scrollLength] != 0) {
        broken("the scroll text does not end with its 0");
    }
    for (const uint8_t* page : view.messages) {
        const uint8_t* p = page + 1;
        while (inside(p, 1) && *p != 0) {
            p += *p == 1 ? 2 : 1;
        }
        if (!inside(p, 1)) {
            broken("a page of an accepted block runs out of the input");
        }
    }
    return 0;
}
