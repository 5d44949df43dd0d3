// The packed intro: the project's own, packed from src/resources/data, holds
// the engine's resources byte for byte; the check refuses each kind of damage.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/intro/definition.h"
#include "resources/font.h"
#include "resources/intro_block.h"
#include "resources/messages.h"
#include "resources/picture.h"
#include "scroller/scroller.h"

namespace {

// Packs the project's intro from its source data and puts the result through checkIntroBlock,
// first whole and then damaged. ownBlock reads the definition and packs it; a read error fails the
// test but does not stop it. The whole block is compared with the engine's arrays through the view
// the check fills, whose pointers lead into the block, so the block must outlive the view. The
// damage test changes a copy for each case and mostly makes the checksum right again, so that the
// expected fault is the one reached.
std::vector<uint8_t> ownBlock() {
    intro_make::Definition definition;
    intro_make::Report report;
    EXPECT_TRUE(intro_make::readDefinition(std::string(INTRO_SOURCE_DIR) + "/src/resources/data",
                                           "intro", definition, report));
    EXPECT_TRUE(report.errors.empty());
    return intro_make::packDefinition(definition);
}

// Lowest byte first: 0x1234 is stored as 34 12 00 00. The vector does not grow, so all four bytes
// must already exist.
void setLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// After a change inside the block, its checksum made right again, so that
// the check looks further.
void reseal(std::vector<uint8_t>& b) {
    // The checksum at byte 16 covers byte 20 to the end, section table included. Under 20 bytes
    // the length would wrap, so add does not call this then.
    setLe32(b, 16, adler32(b.data() + 20, static_cast<uint32_t>(b.size() - 20)));
}

// Table entries take 8 bytes each from byte 20 on, the offset first and the length 4 bytes later:
// section 2 has them at 36 and 40.
uint32_t sectionAt(const std::vector<uint8_t>& b, int s) {
    return readLe32(b.data() + 20 + 8 * s);
}

} // namespace

TEST(IntroBlock, TheOwnIntroIsTheEngineResourcesByteForByte) {
    const std::vector<uint8_t> block = ownBlock();
    IntroView view;
    ASSERT_EQ(checkIntroBlock(block.data(), static_cast<uint32_t>(block.size()), 0, view),
              BlockFault::None);
    // The value 0xAA occurs nowhere in the font, so a byte left unwritten would show.
    std::vector<uint8_t> font(FONT_RESOURCE_BYTES, 0xAA);
    unpackFont(view.font, font.data());
    EXPECT_EQ(std::memcmp(font.data(), FontResource, FONT_RESOURCE_BYTES), 0);
    // Unpacked where it lies, as the DOS program does.
    std::vector<uint8_t> inPlace(FONT_RESOURCE_BYTES, 0x55);
    std::memcpy(inPlace.data(), view.font, FONT_PACKED_BYTES);
    unpackFont(inPlace.data(), inPlace.data());
    EXPECT_EQ(inPlace, font);
    ASSERT_EQ(view.pictureBytes, pictureResourceBytes);
    EXPECT_EQ(std::memcmp(view.picture, PictureResource, pictureResourceBytes), 0);
    ASSERT_EQ(view.scrollLength, scrollTextLength);
    EXPECT_EQ(std::memcmp(view.scrollText, scrollText, scrollTextLength + 1u), 0);
    for (int e = 0; e < MESSAGE_COUNT; ++e) {
        SCOPED_TRACE("entry " + std::to_string(e));
        const uint8_t* page = MessageTable[e];
        size_t bytes = 2;
        // Grows bytes until it takes in the closing 0. A 0 right after TEXT_COLOUR counts as a
        // colour value and is passed over, but at 2 bytes the one before is the page's start
        // column, which may happen to equal that code.
        while (page[bytes - 1] != 0 || (page[bytes - 2] == TEXT_COLOUR && bytes > 2)) {
            ++bytes;
        }
        EXPECT_EQ(std::memcmp(view.messages[e], page, bytes), 0);
        for (int f = 0; f < e; ++f) {
            EXPECT_EQ(view.messages[e] == view.messages[f], MessageTable[e] == MessageTable[f])
                << "entries " << f << " and " << e << " share a page in one and not the other";
        }
    }
}

TEST(IntroBlock, EachDamageIsRefusedWithItsFault) {
    const std::vector<uint8_t> good = ownBlock();
    const uint32_t font = sectionAt(good, SECTION_FONT);
    const uint32_t picture = sectionAt(good, SECTION_PICTURE);
    const uint32_t scroll = sectionAt(good, SECTION_SCROLL);
    const uint32_t messages = sectionAt(good, SECTION_MESSAGES);
    struct Case {
        const char* what;
        BlockFault fault;
        std::vector<uint8_t> block;
        uint32_t capacity = 0;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, BlockFault fault, auto change, bool sealed = true,
                   uint32_t capacity = 0) {
        // A fresh copy each time, so damages never add up.
        std::vector<uint8_t> b = good;
        change(b);
        if (sealed && b.size() >= 20) {
            reseal(b);
        }
        cases.push_back({what, fault, b, capacity});
    };
    add(
        "empty", BlockFault::Magic, [](auto& b) { b.clear(); }, false);
    add(
        "header cut", BlockFault::Short, [](auto& b) { b.resize(40); }, false);
    // Keeps its old checksum, yet the missing byte must be reported as Short, not as Checksum.
    add(
        "block cut", BlockFault::Short, [](auto& b) { b.resize(b.size() - 1); }, false);
    // The bytes changed in this and the next three cases lie before the checksum's range, so
    // resealing makes no difference to them.
    add("magic", BlockFault::Magic, [](auto& b) { b[3] = 'Y'; });
    add("line ends turned", BlockFault::Magic, [](auto& b) { b[4] = '\n'; });
    add("version", BlockFault::Version, [](auto& b) { b[8] = 2; });
    add("header size", BlockFault::Header, [](auto& b) { b[10] = 60; });
    add(
        "too large", BlockFault::TooLarge, [](auto&) {}, true, 10000);
    add(
        "a bit flipped", BlockFault::Checksum, [](auto& b) { b[b.size() / 2] ^= 4; }, false);
    add("section outside", BlockFault::Header,
        [&](auto& b) { setLe32(b, 24 + 8 * SECTION_SCROLL, 1u << 30); });
    add("section offset in the header", BlockFault::Header,
        [&](auto& b) { setLe32(b, 20 + 8 * SECTION_ABOUT, 10); });
    // Two pixels share a byte: 8 puts shade 8 in the low half, and 0x81 in the next case puts it
    // in the high half beside a valid 1.
    add("font shade 8", BlockFault::Font, [&](auto& b) { b[font + 9 + 100] = 8; });
    add("font shade 8 in the high half", BlockFault::Font,
        [&](auto& b) { b[font + 9 + 100] = 0x81; });
    add("font width", BlockFault::Font, [&](auto& b) { b[font + 6] = 16; });
    add("picture size", BlockFault::Picture, [&](auto& b) { b[picture + 4] = 251; });
    add("picture colour 64", BlockFault::Picture, [&](auto& b) { b[picture + 8 + 30] = 64; });
    // 776 is the 8 bytes before the palette plus 256 * 3 for its colours, which leaves 100 bytes
    // of runs.
    add("picture runs cut", BlockFault::Picture,
        [&](auto& b) { setLe32(b, 24 + 8 * SECTION_PICTURE, 776 + 100); });
    add("picture's last code cut", BlockFault::Picture, [&](auto& b) {
        setLe32(b, 24 + 8 * SECTION_PICTURE, readLe32(b.data() + 24 + 8 * SECTION_PICTURE) - 1);
    });
    add("scroll 0 inside", BlockFault::Scroll, [&](auto& b) { b[scroll + 10] = 0; });
    add("scroll no 0 at end", BlockFault::Scroll,
        [&](auto& b) { b[scroll + readLe32(b.data() + 24 + 8 * SECTION_SCROLL) - 1] = 'A'; });
    add("scroll code 200", BlockFault::Scroll, [&](auto& b) { b[scroll + 30] = 200; });
    add("messages count", BlockFault::Messages, [&](auto& b) { b[messages] = 29; });
    add("page offset outside", BlockFault::Messages, [&](auto& b) {
        b[messages + 1] = 0xFF;
        b[messages + 2] = 0xFF;
    });
    add("page past the buffer", BlockFault::Messages, [&](auto& b) {
        // The messages section takes in the about section after it, which now
        // holds entry 0's page: 30 glyphs from column 255 run past the buffer.
        const uint32_t about = sectionAt(b, SECTION_ABOUT);
        // Stretches the section to the block's end, so that the moved page lies inside it and only
        // its drawn extent is at fault.
        setLe32(b, 24 + 8 * SECTION_MESSAGES, static_cast<uint32_t>(b.size()) - messages);
        const uint32_t at = about - messages;
        b[messages + 1] = static_cast<uint8_t>(at);
        b[messages + 2] = static_cast<uint8_t>(at >> 8);
        // In a 320 x 20 buffer the 26th glyph starts at 255 + 25 * 15 = 630, and its last pixel
        // falls at 630 + 18 * 320 + 14 = 6404, past the last byte at 6399.
        b[about] = 255;
        for (int i = 1; i <= 30; ++i) {
            b[about + i] = 'A';
        }
        b[about + 31] = 0;
    });
    add("page without its end", BlockFault::Messages, [&](auto& b) {
        // The last page's 0 made a glyph: it runs into the section's end.
        const uint32_t end = sectionAt(b, SECTION_ABOUT);
        b[end - 1] = 'A';
    });
    for (const Case& c : cases) {
        IntroView view;
        EXPECT_EQ(checkIntroBlock(c.block.data(), static_cast<uint32_t>(c.block.size()), c.capacity,
                                  view),
                  c.fault)
            << c.what << ": " << blockFaultText(c.fault);
        EXPECT_EQ(view.font, nullptr) << c.what << ": a refused block fills no view";
    }
}

TEST(IntroBlock, Adler32IsZlibs) {
    // zlib's adler32("Wikipedia") = 0x11E60398; over a long run the sums wrap.
    const char* text = "Wikipedia";
    EXPECT_EQ(adler32(reinterpret_cast<const uint8_t*>(text), 9), 0x11E60398u);
    // The low half can be worked out by hand: 1 + 100000 * 255 = 25500001, which modulo 65521 is
    // 12332, or 0x302C.
    std::vector<uint8_t> ones(100000, 0xFF);
    EXPECT_EQ(adler32(ones.data(), static_cast<uint32_t>(ones.size())), 0x149A302Cu);
}
