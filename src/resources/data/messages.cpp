// The message table: 30 entries over 25 distinct pages. A page is its column
// x, then one text line that opens with a colour code (so it never depends on
// the colour left by earlier drawing) and ends with 0.
#include <cstddef>

#include "resources/messages.h"

namespace {

// Colour codes of the text line format: 1, then the colour offset.
#define COLOUR_0 "\x01\x00"
#define COLOUR_8 "\x01\x08"
#define COLOUR_24 "\x01\x18"
#define COLOUR_32 "\x01\x20"
#define COLOUR_40 "\x01\x28"
#define COLOUR_48 "\x01\x30"
#define COLOUR_128 "\x01\x80"
#define COLOUR_136 "\x01\x88"

// x, then every byte of the text literal including its terminating 0. A
// literal may hold a 0 of its own after a colour code.
template <size_t N> struct MessagePage { uint8_t bytes[1 + N]; };

template <size_t N> constexpr MessagePage<N> page(uint8_t x, const char (&text)[N]) {
    MessagePage<N> p{};
    p.bytes[0] = x;
    for (size_t i = 0; i < N; ++i) {
        p.bytes[1 + i] = static_cast<uint8_t>(text[i]);
    }
    return p;
}

// The title, with room after it: its last space's cell ends at column 331,
// past the buffer, but a space writes nothing.
constexpr auto TITLE = page(92, COLOUR_32 "@ Q E X @       ");
constexpr auto PRESENTS =
    page(92, COLOUR_136 "P" COLOUR_128 "R" COLOUR_136 "E" COLOUR_128 "S" COLOUR_136 "E" COLOUR_128
                        "N" COLOUR_136 "T" COLOUR_128 "S" COLOUR_136 ":");
constexpr auto DRIFTON = page(77, COLOUR_48 "-" COLOUR_32 " DRIFTON" COLOUR_48 " -");
// Ends on a colour code 0 just before the terminator: the colour left behind
// is 0.
constexpr auto CODED_BY =
    page(25, COLOUR_0 "CODED " COLOUR_24 "BY @" COLOUR_8 "KESTRIN" COLOUR_24 "@ " COLOUR_0);
constexpr auto STARS =
    page(32, COLOUR_40 "@ " COLOUR_32 "*" COLOUR_40 " @" COLOUR_32 " *" COLOUR_40 " @" COLOUR_32
                       " *" COLOUR_40 " @ " COLOUR_32 "* " COLOUR_40 "@");
constexpr auto MEMBERS = page(10, COLOUR_32 "CURRENT MEMBERS ARE:");
constexpr auto MAIN_CODER = page(10, COLOUR_32 "KESTRIN " COLOUR_40 "@" COLOUR_48 " MAIN CODER");
constexpr auto BIG_EGO = page(77, COLOUR_48 "AND BIG EGO");
constexpr auto FENRO = page(2, COLOUR_40 "THE FENRO AND OSMIRAL");
constexpr auto COORDINATORS = page(40, COLOUR_48 "@ COORDINATORS @");
constexpr auto ARTISTS = page(62, COLOUR_40 "@@ ARTISTS @@");
constexpr auto DISTRIBUTORS = page(32, COLOUR_32 "AND DISTRIBUTORS!");
constexpr auto NEWEST = page(17, COLOUR_32 "* AND OUR NEWEST! *");
constexpr auto VOREL = page(55, COLOUR_128 "@" COLOUR_40 " VOREL " COLOUR_0 "MAST" COLOUR_128 " @");
constexpr auto CODER_ARTIST = page(25, COLOUR_40 "* CODER @ ARTIST *");
constexpr auto NEXT_TIME = page(17, COLOUR_48 "$ UNTIL NEXT TIME $");
constexpr auto REMEMBER = page(25, COLOUR_128 "REMEMBER:" COLOUR_8 " ALWAYS..");
constexpr auto BRUSH = page(2, COLOUR_32 "BRUSH BETWEEN MEALS..");
constexpr auto CLEAN = page(2, COLOUR_48 "AND CLEAN BEHIND YOUR");
constexpr auto EARS = page(32, COLOUR_40 "EARS OR SOMETHING");
constexpr auto LIKE_THAT = page(85, COLOUR_32 "LIKE THAT?");
constexpr auto BYE =
    page(32, COLOUR_128 "*" COLOUR_136 "@" COLOUR_8 " BYE FOR NOW" COLOUR_136 " @" COLOUR_128 "*");
// A single space: draws nothing, so a transition to it empties the window.
constexpr auto BLANK = page(137, COLOUR_128 " ");
// The apostrophe is the one glyph here with ink in its top row, which the
// window never shows.
constexpr auto OVER = page(70, COLOUR_32 "IT'S OVER...");
constexpr auto GO_AWAY = page(100, COLOUR_40 "GO AWAY" COLOUR_128 "!");

} // namespace

constinit const uint8_t* const MessageTable[MESSAGE_COUNT] = {
    TITLE.bytes,     PRESENTS.bytes,     DRIFTON.bytes, CODED_BY.bytes, STARS.bytes,
    MEMBERS.bytes,   MAIN_CODER.bytes,   BIG_EGO.bytes, FENRO.bytes,    COORDINATORS.bytes,
    ARTISTS.bytes,   DISTRIBUTORS.bytes, NEWEST.bytes,  VOREL.bytes,    CODER_ARTIST.bytes,
    NEXT_TIME.bytes, REMEMBER.bytes,     BRUSH.bytes,   CLEAN.bytes,    EARS.bytes,
    LIKE_THAT.bytes, BYE.bytes,          BLANK.bytes,   BLANK.bytes,    OVER.bytes,
    GO_AWAY.bytes,   BLANK.bytes,        BLANK.bytes,   GO_AWAY.bytes,  CODED_BY.bytes,
};
