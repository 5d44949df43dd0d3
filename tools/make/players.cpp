#include "tools/make/players.h"

#include <sys/stat.h>

#include <sstream>

#include "platform/files/read_file.h"

namespace players {
namespace {

constexpr size_t PLAYER_LIMIT = 16u << 20;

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

// INTRO.txt: lines "NAME VALUE" (hexadecimal): image-end, block-room,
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
        const uint32_t v = static_cast<uint32_t>(std::stoul(value, nullptr, 16));
        if (name == "block-room") {
            dos.blockRoom = v;
            ++known;
        } else if (name == "stack-top") {
            dos.stackTop = v;
            ++known;
        } else if (name == "memory-paragraphs") {
            dos.memoryBytes = v * 16;
            ++known;
        }
    }
    return known == 3;
}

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
#ifdef INTRO_PLAYERS_BUILD_DIR
        folders.push_back(INTRO_PLAYERS_BUILD_DIR);
#endif
        folders.push_back("/usr/share/qex-intro/players");
    }
    Players found;
    for (const std::string& f : folders) {
        found.searched += (found.searched.empty() ? "looked in " : ", ") + f;
    }
    for (const std::string& f : folders) {
        if (!found.dos.present && readPlayer(f + "/INTRO.COM", found.dos)) {
            if (!readDosFacts(f + "/INTRO.txt", found.dos)) {
                found.dos = DosPlayer();
            } else {
                found.dos.bytes = static_cast<uint32_t>(found.dos.file.size());
            }
        }
        if (!found.exe.present) {
            readPlayer(f + "/intro.exe", found.exe);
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
    const size_t at = text.find(mark + "</script>");
    if (at == std::string::npos) {
        return false;
    }
    const std::string made =
        text.substr(0, at + mark.size()) + base64(block) + text.substr(at + mark.size());
    out.assign(made.begin(), made.end());
    return true;
}

} // namespace players
