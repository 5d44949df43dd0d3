/*
 * Decides whether a block of bytes is a usable packed intro, and expands its font. checkIntroBlock
 * runs checkInto, which goes from the header through size, checksum and section table to the
 * contents, and returns at the first fault. The order matters: later steps read within bounds that
 * earlier ones proved. On success the view points into the block itself, so the block must stay in
 * place and unchanged while the view is used.
 */
#include "resources/intro_block.h"

#include "resources/font.h"
#include "resources/picture_format.h"

namespace {

constexpr uint8_t FONT_MAGIC[6] = {'V', 'G', 'A', 'C', 'H', 'R'};
constexpr uint8_t FONT_WIDTH = 15;
constexpr uint8_t FONT_HEIGHT = 19;
constexpr uint8_t FONT_GLYPHS = 62;
constexpr uint8_t DARKEST_SHADE = 7;
constexpr uint8_t LARGEST_COMPONENT = 63;
constexpr uint32_t PICTURE_PIXELS = static_cast<uint32_t>(PICTURE_WIDTH) * PICTURE_HEIGHT;
constexpr uint16_t SECTION_TABLE_AT = 20;
constexpr uint16_t MESSAGE_OFFSETS_AT = 1;
constexpr uint16_t MESSAGE_PAGES_AT = MESSAGE_OFFSETS_AT + 2 * MESSAGE_COUNT;
constexpr uint16_t GLYPH_ADVANCE = FONT_WIDTH;

// The exact size, 9 + 17670 / 2 = 8844 bytes, is tested first so that the reads after it stay
// inside the section.
bool fontGood(const uint8_t* font, uint32_t bytes) {
    if (bytes != FONT_PACKED_BYTES) {
        return false;
    }
    for (uint8_t i = 0; i < 6; ++i) {
        if (font[i] != FONT_MAGIC[i]) {
            return false;
        }
    }
    if (font[6] != FONT_WIDTH || font[7] != FONT_HEIGHT || font[8] != FONT_GLYPHS) {
        return false;
    }
    for (uint32_t i = FONT_HEADER_BYTES; i < bytes; ++i) {
        if ((font[i] & 15) > DARKEST_SHADE || font[i] >> 4 > DARKEST_SHADE) {
            return false;
        }
    }
    return true;
}

// The run data must give every pixel before its section ends, and end with
// the code that gives the last one.
bool pictureGood(const uint8_t* picture, uint32_t bytes) {
    if (bytes < PICTURE_RUN_DATA_OFFSET || bytes > PICTURE_SECTION_MOST) {
        return false;
    }
    if (picture[0] != 'Q' || picture[1] != 'E' || picture[2] != 'X' || picture[3] != RUN_ESCAPE ||
        readLe16(picture + 4) != PICTURE_WIDTH || readLe16(picture + 6) != PICTURE_HEIGHT) {
        return false;
    }
    for (uint16_t i = 0; i < PICTURE_PALETTE_BYTES; ++i) {
        if (picture[PICTURE_PALETTE_OFFSET + i] > LARGEST_COMPONENT) {
            return false;
        }
    }
    uint32_t pixels = 0;
    uint32_t at = PICTURE_RUN_DATA_OFFSET;
    while (pixels < PICTURE_PIXELS) {
        if (at >= bytes) {
            return false;
        }
        if (picture[at] == RUN_ESCAPE) {
            if (bytes - at < 3) {
                return false;
            }
            const uint8_t count = picture[at + 2];
            // A run gives count + 1 pixels: 4 gives 5, and 0 gives 257. The last run may go past
            // pixel 26250; the loop then ends and the overshoot is accepted.
            pixels += (count == 0 ? 256u : count) + 1u;
            at += 3;
        } else {
            ++pixels;
            ++at;
        }
    }
    return at == bytes;
}

bool drawable(uint8_t c) {
    // 32 to 93 are the codes of the 62 glyphs; the lower-case letters lie beyond them and are
    // accepted as well.
    return (c >= 32 && c <= 93) || (c >= 'a' && c <= 'z');
}

bool scrollGood(const uint8_t* text, uint32_t bytes) {
    // Fewer than 2 bytes is refused first, which also keeps bytes - 1 from wrapping at 0. The
    // upper limit lets the length fit scrollLength's 16 bits.
    if (bytes < 2 || bytes - 1 > SCROLL_TEXT_MOST || text[bytes - 1] != 0) {
        return false;
    }
    for (uint32_t i = 0; i + 1 < bytes; ++i) {
        if (!drawable(text[i])) {
            return false;
        }
    }
    return true;
}

// A page: its column, then codes up to a 0 inside the section, no glyph
// starting past PAGE_GLYPH_LAST_START.
bool pageGood(const uint8_t* section, uint32_t bytes, uint32_t at) {
    if (at < MESSAGE_PAGES_AT || at >= bytes) {
        return false;
    }
    // Follows the pen as drawTextLine moves it: from the column byte, on by one glyph width for a
    // code that has a glyph, not at all for others.
    uint32_t position = section[at++];
    for (;;) {
        if (at >= bytes) {
            return false;
        }
        const uint8_t code = section[at++];
        if (code == TEXT_END) {
            return true;
        }
        if (code == TEXT_COLOUR) {
            if (at >= bytes) {
                return false;
            }
            // The colour value is stepped over unread, so a 0 here does not end the page.
            ++at;
            continue;
        }
        if (static_cast<uint8_t>(code - 32) < FONT_GLYPHS) {
            // The limit is 625: the last row of such a glyph starts at 625 + 18 x 320 = 6385 and
            // ends exactly with the 6400-byte buffer.
            if (position > PAGE_GLYPH_LAST_START) {
                return false;
            }
            position += GLYPH_ADVANCE;
        }
    }
}

bool messagesGood(const uint8_t* section, uint32_t bytes, const uint8_t** pages) {
    // Into the caller's view as they are checked (no copy on the stack, which
    // the DOS program keeps small); a refusal empties the view again.
    if (bytes <= MESSAGE_PAGES_AT || section[0] != MESSAGE_COUNT) {
        return false;
    }
    for (uint8_t e = 0; e < MESSAGE_COUNT; ++e) {
        const uint16_t at = readLe16(section + MESSAGE_OFFSETS_AT + 2 * e);
        if (!pageGood(section, bytes, at)) {
            return false;
        }
        pages[e] = section + at;
    }
    return true;
}

} // namespace

static_assert((FONT_RESOURCE_BYTES - FONT_HEADER_BYTES) % 2 == 0, "the pixels pair up");
// FONT_PACKED_BYTES is written with a literal 17679 in its header; this ties it to
// FONT_RESOURCE_BYTES.
static_assert(FONT_PACKED_BYTES ==
              FONT_HEADER_BYTES + (FONT_RESOURCE_BYTES - FONT_HEADER_BYTES) / 2);

void unpackFont(const uint8_t* from, uint8_t* to) {
    // i runs from 8843 down to 9. Byte 8843 fills 17677 and 17678, the last two; byte 9 fills 9
    // and 10. Going upward in place would overwrite pairs not read yet.
    for (uint16_t i = FONT_PACKED_BYTES; i-- > FONT_HEADER_BYTES;) {
        const uint8_t pair = from[i];
        const uint16_t at = static_cast<uint16_t>(2 * i - FONT_HEADER_BYTES);
        to[at + 1] = static_cast<uint8_t>(pair >> 4);
        to[at] = static_cast<uint8_t>(pair & 15);
    }
    // The pixels never reach below byte 9, so the header is still whole here when both pointers
    // are the same.
    for (uint16_t i = 0; i < FONT_HEADER_BYTES; ++i) {
        to[i] = from[i];
    }
}

// b sums the running values of a, which makes the result depend on the order of the bytes. The
// single byte 97 gives a = b = 98, so 0x00620062; no bytes give 1.
uint32_t adler32(const uint8_t* data, uint32_t bytes) {
    constexpr uint32_t MOD = 65521;
    constexpr uint32_t RUN = 5552; // the most bytes before the sums must be reduced
    uint32_t a = 1;
    uint32_t b = 0;
    while (bytes != 0) {
        uint32_t run = bytes < RUN ? bytes : RUN;
        bytes -= run;
        while (run-- != 0) {
            a += *data++;
            b += a;
        }
        a %= MOD;
        b %= MOD;
    }
    return b << 16 | a;
}

namespace {
BlockFault checkInto(const uint8_t* block, uint32_t available, uint32_t capacity, IntroView& view) {
    if (available < INTRO_HEADER_BYTES) {
        // Under 64 bytes the magic is not compared: 8 to 63 bytes report Short, fewer report
        // Magic.
        return available >= sizeof INTRO_MAGIC ? BlockFault::Short : BlockFault::Magic;
    }
    for (uint8_t i = 0; i < sizeof INTRO_MAGIC; ++i) {
        if (block[i] != INTRO_MAGIC[i]) {
            return BlockFault::Magic;
        }
    }
    if (readLe16(block + 8) != INTRO_FORMAT_VERSION) {
        return BlockFault::Version;
    }
    const uint32_t total = readLe32(block + 12);
    if (readLe16(block + 10) != INTRO_HEADER_BYTES || total < INTRO_HEADER_BYTES) {
        return BlockFault::Header;
    }
    // Tested before available, so a block too big for the player's room reports TooLarge even
    // where only part of it was read.
    if (capacity != 0 && total > capacity) {
        return BlockFault::TooLarge;
    }
    if (total > available) {
        return BlockFault::Short;
    }
    if (adler32(block + INTRO_CHECKED_FROM, total - INTRO_CHECKED_FROM) != readLe32(block + 16)) {
        return BlockFault::Checksum;
    }
    const uint8_t* sections[INTRO_SECTIONS];
    uint32_t sizes[INTRO_SECTIONS];
    for (uint8_t s = 0; s < INTRO_SECTIONS; ++s) {
        const uint32_t offset = readLe32(block + SECTION_TABLE_AT + 8 * s);
        const uint32_t bytes = readLe32(block + SECTION_TABLE_AT + 8 * s + 4);
        // offset > total is tested before the subtraction, which could otherwise wrap. With total
        // 1000 and offset 900, up to 100 bytes pass.
        if (offset < INTRO_HEADER_BYTES || offset > total || bytes > total - offset) {
            return BlockFault::Header;
        }
        sections[s] = block + offset;
        sizes[s] = bytes;
    }
    if (!fontGood(sections[SECTION_FONT], sizes[SECTION_FONT])) {
        return BlockFault::Font;
    }
    if (!pictureGood(sections[SECTION_PICTURE], sizes[SECTION_PICTURE])) {
        return BlockFault::Picture;
    }
    if (!scrollGood(sections[SECTION_SCROLL], sizes[SECTION_SCROLL])) {
        return BlockFault::Scroll;
    }
    if (!messagesGood(sections[SECTION_MESSAGES], sizes[SECTION_MESSAGES], view.messages)) {
        return BlockFault::Messages;
    }
    view.font = sections[SECTION_FONT];
    view.picture = sections[SECTION_PICTURE];
    view.pictureBytes = sizes[SECTION_PICTURE];
    view.scrollText = sections[SECTION_SCROLL];
    view.scrollLength = static_cast<uint16_t>(sizes[SECTION_SCROLL] - 1);
    // Only its bounds were checked: it may be empty or lack a closing 0, so read it by aboutBytes.
    view.about = sections[SECTION_ABOUT];
    view.aboutBytes = sizes[SECTION_ABOUT];
    return BlockFault::None;
}
} // namespace

BlockFault checkIntroBlock(const uint8_t* block, uint32_t available, uint32_t capacity,
                           IntroView& view) {
    const BlockFault fault = checkInto(block, available, capacity, view);
    if (fault != BlockFault::None) {
        // messagesGood may have stored some pages before a later one failed; this keeps the caller
        // from seeing a half-filled view.
        view = IntroView();
    }
    return fault;
}

const char* blockFaultText(BlockFault fault) {
    switch (fault) {
    case BlockFault::None:
        return "a good packed intro";
    case BlockFault::Short:
        return "the packed intro is cut short";
    case BlockFault::Magic:
        return "not a packed intro (no intro header)";
    case BlockFault::Version:
        return "a packed intro of a format version this player does not know";
    case BlockFault::Header:
        return "the packed intro's header is damaged";
    case BlockFault::TooLarge:
        return "the packed intro is larger than this player can hold";
    case BlockFault::Checksum:
        return "the packed intro is damaged (its checksum does not match)";
    case BlockFault::Font:
        return "the packed intro's font is damaged";
    case BlockFault::Picture:
        return "the packed intro's picture is damaged";
    case BlockFault::Scroll:
        return "the packed intro's scroll text is damaged";
    case BlockFault::Messages:
        return "the packed intro's message pages are damaged";
    }
    return "the packed intro is damaged";
}
