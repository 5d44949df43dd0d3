/*
 * Finds the three player programs and puts a packed intro into them. find tries a list of folders,
 * takes each player from the first folder that has a usable one, and strips an intro already
 * carried by the DOS or Windows program. Its result goes to withBlock, which appends a block, or
 * to pageWithBlock, which inserts it as base64 text. The DOS player needs its facts file to be
 * usable, and the trailer that withBlock writes is the one find looks for.
 */
#include "tools/make/players.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "platform/files/read_file.h"

namespace players {
namespace {

constexpr size_t PLAYER_LIMIT = 16u << 20;

// The player is filled in only after the whole file has been read, so after a false find can try
// the next folder. The S_ISREG test keeps folders and pipes from being opened.
bool readPlayer(const std::string& path, Player& player) {
    std::string bytes;
    std::string error;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !files::readWholeFile(path, PLAYER_LIMIT, bytes, error)) {
        return false;
    }
    player.present = true;
    player.path = path;
    player.file.assign(bytes.begin(), bytes.end());
    return true;
}

// INTRO.LIM: lines "NAME VALUE" (hexadecimal): image-end, block-room,
// stack-top, memory-paragraphs.
bool readDosFacts(const std::string& path, DosPlayer& dos) {
    std::string text;
    std::string error;
    if (!files::readWholeFile(path, 4096, text, error)) {
        return false;
    }
    std::istringstream in(text);
    std::string name;
    std::string value;
    int known = 0;
    while (in >> name >> value) {
        // Values are hexadecimal, so "100" means 256.
        const uint32_t v = static_cast<uint32_t>(std::stoul(value, nullptr, 16));
        if (name == "block-room") {
            dos.blockRoom = v;
            ++known;
        } else if (name == "stack-top") {
            dos.stackTop = v;
            ++known;
        } else if (name == "memory-paragraphs") {
            // A paragraph is 16 bytes: 9000h paragraphs are 589,824 bytes, or 576 KB.
            dos.memoryBytes = v * 16;
            ++known;
        } else if (name == "image-end") {
            // A COM program is loaded at offset 100h, so its end address is that much more than
            // its length in the file: 8100h means 32,768 bytes.
            dos.bytes = v - 0x100;
            ++known;
        }
    }
    return known == 4;
}

// The padded standard form, unlike the link's: a single byte FFh becomes "/w==".
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* const ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = bytes[i] << 16;
        if (i + 1 < bytes.size()) {
            v |= bytes[i + 1] << 8;
        }
        if (i + 2 < bytes.size()) {
            v |= bytes[i + 2];
        }
        out += ALPHABET[v >> 18 & 63];
        out += ALPHABET[v >> 12 & 63];
        out += i + 1 < bytes.size() ? ALPHABET[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? ALPHABET[v & 63] : '=';
    }
    return out;
}

} // namespace

Players find(const std::string& folder) {
    std::vector<std::string> folders;
    if (!folder.empty()) {
        folders.push_back(folder);
    } else {
        // Beside the program: in a build, build/PRESET/players for
        // build/PRESET/tools/make/intro-make; installed, share/qex-intro for
        // games/qex-intro-make (no path of the build is compiled in).
        char self[4096];
        // readlink adds no terminating zero, so the string is built from the returned length. If
        // it fails, only the fixed folder below is searched.
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length > 0) {
            std::string dir(self, static_cast<size_t>(length));
            dir = dir.substr(0, dir.rfind('/'));
            const std::string parent = dir.substr(0, dir.rfind('/'));
            folders.push_back(parent.substr(0, parent.rfind('/')) + "/players");
            folders.push_back(parent + "/share/qex-intro");
        }
        folders.push_back("/usr/share/qex-intro");
    }
    Players found;
    for (const std::string& f : folders) {
        found.searched += (found.searched.empty() ? "looked in " : ", ") + f;
    }
    for (const std::string& f : folders) {
        // A program that carries an intro already is a player too: the
        // program alone is taken.
        if (!found.dos.present && readPlayer(f + "/INTRO.COM", found.dos)) {
            if (!readDosFacts(f + "/INTRO.LIM", found.dos) ||
                found.dos.bytes > found.dos.file.size()) {
                // Emptied again, so that a later folder can still supply the DOS player.
                found.dos = DosPlayer();
            } else {
                // The program must end exactly at its image end, because withBlock puts the new
                // block there.
                found.dos.file.resize(found.dos.bytes);
            }
        }
        if (!found.exe.present && readPlayer(f + "/intro.exe", found.exe)) {
            std::vector<uint8_t>& exe = found.exe.file;
            if (exe.size() >= TRAILER_BYTES &&
                std::equal(TRAILER_MAGIC, TRAILER_MAGIC + sizeof TRAILER_MAGIC,
                           exe.end() - TRAILER_BYTES)) {
                // The size lies 8 bytes into the trailer, lowest byte first, so withBlock has to
                // write the same layout.
                const uint8_t* size = &exe[exe.size() - TRAILER_BYTES + 8];
                const uint32_t block =
                    size[0] | size[1] << 8 | size[2] << 16 | static_cast<uint32_t>(size[3]) << 24;
                // A size larger than the bytes before the trailer leaves the file whole. With a
                // 16-byte trailer, 59,016 bytes carrying a block of 9,000 are cut to 50,000.
                if (block <= exe.size() - TRAILER_BYTES) {
                    exe.resize(exe.size() - TRAILER_BYTES - block);
                }
            }
        }
        if (!found.page.present) {
            readPlayer(f + "/intro.html", found.page);
        }
    }
    if (!found.dos.present) {
        found.missing.push_back("INTRO.COM");
    }
    if (!found.exe.present) {
        found.missing.push_back("intro.exe");
    }
    if (!found.page.present) {
        found.missing.push_back("intro.html");
    }
    return found;
}

std::vector<uint8_t> withBlock(const std::vector<uint8_t>& player,
                               const std::vector<uint8_t>& block, bool trailer) {
    std::vector<uint8_t> out = player;
    out.insert(out.end(), block.begin(), block.end());
    if (trailer) {
        out.insert(out.end(), TRAILER_MAGIC, TRAILER_MAGIC + sizeof TRAILER_MAGIC);
        const auto bytes = static_cast<uint32_t>(block.size());
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first: 9,000 is 2328h and goes out as 28, 23, 00, 00.
            out.push_back(static_cast<uint8_t>(bytes >> (8 * i)));
        }
        out.insert(out.end(), 4, 0);
    }
    return out;
}

bool pageWithBlock(const std::vector<uint8_t>& page, const std::vector<uint8_t>& block,
                   std::vector<uint8_t>& out) {
    // The page marks the place with an empty element of this id.
    const std::string text(page.begin(), page.end());
    const std::string mark = "<script type=\"application/octet-stream\" id=\"intro-block\">";
    // The closing tag is part of the search, so an element that already holds a block does not
    // match and the page is refused.
    const size_t at = text.find(mark + "</script>");
    if (at == std::string::npos) {
        return false;
    }
    // The block goes between the two tags; base64 has no '<', so it cannot end the element early.
    const std::string made =
        text.substr(0, at + mark.size()) + base64(block) + text.substr(at + mark.size());
    out.assign(made.begin(), made.end());
    return true;
}

} // namespace players
