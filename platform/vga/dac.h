// The DAC's 6-bit components as the 8-bit colours that every front end and
// tool shows or stores: (v << 2) | (v >> 4), so 0 -> 0 and 63 -> 255. Header
// only, with nothing beyond <cstdint>, so that the build-time tools, which
// cannot link the machine, use it too.
#pragma once

#include <cstdint>

namespace vga {

constexpr uint8_t expand6to8(uint8_t v) {
    v &= 0x3F;
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// The 256 entries of a DAC in 8 bits: colours[i] is red, green, blue of entry i.
struct DacColours {
    uint8_t rgb[768];
    constexpr const uint8_t* operator[](int entry) const { return rgb + entry * 3; }
};

// `dac`: 768 bytes in the DAC's order (red, green, blue of entry 0, ...).
constexpr DacColours expandDac(const uint8_t* dac) {
    DacColours colours{};
    for (int i = 0; i < 768; ++i) {
        colours.rgb[i] = expand6to8(dac[i]);
    }
    return colours;
}

} // namespace vga
