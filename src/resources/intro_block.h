// The packed intro (NAME.intro): one block that holds the font, the picture,
// the scroll text and the message table in the forms the engine reads, with a
// magic, a format version, its size and a checksum. The players check a block
// with checkIntroBlock before the show and read the resources through the
// view it fills; nothing is copied or allocated.
//
// Layout (every number little-endian):
//   0   8  INTRO_MAGIC
//   8   2  format version (INTRO_FORMAT_VERSION)
//   10  2  header bytes (INTRO_HEADER_BYTES)
//   12  4  block bytes, header included
//   16  4  Adler-32 of the bytes from 20 to the end of the block
//   20  8  each of the INTRO_SECTIONS sections: offset from the block's start
//          and bytes (4 each), in the order of IntroSection
//   60  4  0
// Sections: the font (resources/font.h's FontResource, 15 x 19 x 62, with its
// pixels two to a byte: the nine header bytes, then each pair of pixels in
// one byte, the first in the low four bits; unpackFont gives FontResource), the
// picture (resources/picture_format.h), the scroll text (its characters and a
// 0), the messages (MESSAGE_COUNT, then a 16-bit offset from the section's
// start per entry, then the pages of resources/messages.h; entries may share
// a page), and "about" (text the show does not read: the intro's name, its
// font's name and licence).
#pragma once

#include "resources/messages.h"
#include "shared/types.h"

constexpr uint8_t INTRO_MAGIC[8] = {0x89, 'Q', 'E', 'X', '\r', '\n', 0x1A, '\n'};
constexpr uint16_t INTRO_FORMAT_VERSION = 1;
constexpr uint16_t INTRO_HEADER_BYTES = 64;
constexpr uint16_t INTRO_CHECKED_FROM = 20;

enum IntroSection : uint8_t {
    SECTION_FONT,
    SECTION_PICTURE,
    SECTION_SCROLL,
    SECTION_MESSAGES,
    SECTION_ABOUT,
    INTRO_SECTIONS
};

constexpr uint16_t FONT_HEADER_BYTES = 9;
constexpr uint16_t FONT_PACKED_BYTES = FONT_HEADER_BYTES + (17679 - FONT_HEADER_BYTES) / 2;

// The longest scroll text (characters, without its 0) and the most bytes a
// page may take; the largest picture section (every pixel a code of its own,
// or a run code for a colour-254 pixel).
constexpr uint16_t SCROLL_TEXT_MOST = 65534;
constexpr uint32_t PICTURE_SECTION_MOST = 776u + 3u * 250u * 105u;
// A page's glyphs may start at most here: the last row of a glyph starting
// further on would leave the page buffer (320 x 20 bytes, glyphs 15 x 19).
constexpr uint16_t PAGE_GLYPH_LAST_START = 320 * 20 - 18 * 320 - 15;

enum class BlockFault : uint8_t {
    None,
    Short,    // fewer bytes than the header, or than the block says it has
    Magic,    // not a packed intro
    Version,  // a format this player does not know
    Header,   // a header size, block size or section outside the block
    TooLarge, // more bytes than this player has room for
    Checksum, // damaged
    Font,     // not a font of 62 glyphs of 15 x 19 shades 0-7
    Picture,  // not a picture of 250 x 105 that decodes within its section
    Scroll,   // an empty or too long text, a character the scroller cannot draw, no 0 at its end
    Messages, // not 30 entries, a page that leaves its section or the page buffer
};

struct IntroView {
    const uint8_t* font = nullptr;
    const uint8_t* picture = nullptr;
    uint32_t pictureBytes = 0;
    const uint8_t* scrollText = nullptr;
    uint16_t scrollLength = 0; // characters, without the 0
    const uint8_t* messages[MESSAGE_COUNT] = {};
    const uint8_t* about = nullptr;
    uint32_t aboutBytes = 0;
};

// Checks the block of at most `available` bytes at `block` (the file's bytes,
// or the room it was read into): `available` may be more than the block.
// On success fills `view` and returns BlockFault::None; `capacity` (0: no
// limit) is the most bytes the player can hold.
BlockFault checkIntroBlock(const uint8_t* block, uint32_t available, uint32_t capacity,
                           IntroView& view);

// The packed font `from` unpacked into the FONT_RESOURCE_BYTES bytes at `to`,
// which may be where `from` lies: from the last pair back, each byte is read
// before it is written (pair i goes to bytes 2i - 9 and 2i - 8, never below i).
void unpackFont(const uint8_t* from, uint8_t* to);

// The engine's resources from a checked block: its font unpacked into
// `fontRoom` (FONT_RESOURCE_BYTES bytes), the picture, the scroll text and
// the pages read where they lie.
void useIntro(const IntroView& view, uint8_t* fontRoom);

// One line (no line end) saying what is wrong with a refused block.
const char* blockFaultText(BlockFault fault);

// Adler-32 (as zlib's adler32 with a start of 1).
uint32_t adler32(const uint8_t* data, uint32_t bytes);

// Little-endian numbers of the header.
inline uint16_t readLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t readLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
