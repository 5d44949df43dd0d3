// The fixed players intro-make puts an intro into: INTRO.COM (the block
// appended where the program ends; INTRO.LIM beside it gives the program's
// limits), intro.exe (the block appended, then a trailer that finds it) and
// intro.html (the block inlined). They are looked for in the folder named by
// --players, else beside the program: the build's players folder, or where
// the package installs them (share/qex-intro). An INTRO.COM or intro.exe
// with an intro in it already is taken as the program alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace players {

// The trailer after the block appended to intro.exe: this magic, then the
// block's bytes (32-bit little-endian) and four bytes of 0.
constexpr char TRAILER_MAGIC[8] = {'Q', 'E', 'X', 'B', 'L', 'O', 'C', 'K'};
constexpr size_t TRAILER_BYTES = 16;

struct Player {
    bool present = false;
    std::string path;
    std::vector<uint8_t> file;
};

struct DosPlayer : Player {
    uint32_t bytes = 0;       // the program file without an intro (INTRO.LIM's image-end)
    uint32_t blockRoom = 0;   // the most bytes of intro it can take
    uint32_t stackTop = 0;    // where code, data and the stack end
    uint32_t memoryBytes = 0; // the conventional memory it needs, the intro included
};

struct Players {
    DosPlayer dos;
    Player exe;
    Player page;
    std::vector<std::string> missing; // the players not found
    std::string searched;             // the folders looked in
};

Players find(const std::string& folder);

// The player's bytes, then the block, then (with `trailer`) the trailer.
std::vector<uint8_t> withBlock(const std::vector<uint8_t>& player,
                               const std::vector<uint8_t>& block, bool trailer);
// The page with the block inlined (base64) where it marks its place.
bool pageWithBlock(const std::vector<uint8_t>& page, const std::vector<uint8_t>& block,
                   std::vector<uint8_t>& out);

} // namespace players
