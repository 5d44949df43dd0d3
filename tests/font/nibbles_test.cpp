// The DOS program carries the font two pixels a byte and unpacks it where it
// lies: font-pack's packed bytes, unpacked in place and apart, are exactly
// FontResource.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/font_nibbles.h"
#include "resources/font.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace {

// The numbers of the array's initializer, in order (the header's letters as
// their codes).
std::vector<uint8_t> initializerBytes(const std::string& source) {
    std::vector<uint8_t> bytes;
    size_t at = source.find("= {");
    EXPECT_NE(at, std::string::npos);
    const size_t end = source.find("};", at);
    for (at += 3; at < end; ++at) {
        const char c = source[at];
        if (c == '\'') {
            bytes.push_back(static_cast<uint8_t>(source[at + 1]));
            at += 2;
        } else if (c >= '0' && c <= '9') {
            size_t used = 0;
            bytes.push_back(static_cast<uint8_t>(std::stoul(source.substr(at), &used)));
            at += used - 1;
        } else if (c == '/') {
            at = source.find('\n', at); // a comment
        }
    }
    return bytes;
}

TEST(FontNibbles, UnpackedInPlaceOrApartTheyAreFontResource) {
    const testing_support::TempFolder folder{"intro-nibbles"};
    const std::string dir = folder.path().string();
    const testing_support::Ran ran =
        testing_support::run({std::string(INTRO_BINARY_DIR) + "/tools/font/font-pack", "--nibbles",
                              std::string(INTRO_SOURCE_DIR) + "/src/resources/data/font.txt",
                              dir + "/font_nibbles.cpp"});
    ASSERT_EQ(ran.code, 0) << ran.err;
    std::ifstream in(dir + "/font_nibbles.cpp");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> packed = initializerBytes(text.str());
    ASSERT_EQ(packed.size(), FONT_NIBBLES_BYTES);

    std::vector<uint8_t> apart(FONT_RESOURCE_BYTES, 0xAA);
    unpackFontNibbles(packed.data(), apart.data());
    EXPECT_EQ(std::memcmp(apart.data(), FontResource, FONT_RESOURCE_BYTES), 0);

    // In place: the packed bytes first, the rest of the room of no account.
    std::vector<uint8_t> room(FONT_RESOURCE_BYTES, 0x55);
    std::memcpy(room.data(), packed.data(), packed.size());
    unpackFontNibbles(room.data(), room.data());
    EXPECT_EQ(std::memcmp(room.data(), FontResource, FONT_RESOURCE_BYTES), 0);
}

} // namespace
