/*
 * Takes a packed intro from memory, from its own file or from the end of a program file, and makes
 * it the one in force. Both file readers end in loadIntroBytes, which does its checks before
 * touching the shared block and font, so a refused intro leaves them unchanged.
 */
#include "platform/vga/intro_file.h"

#include <cstring>
#include <vector>

#include "platform/files/read_file.h"
#include "resources/font.h"
#include "resources/intro_block.h"

namespace vga {
namespace {

// The loaded block and its font unpacked: the engine reads them through its
// resource pointers for the rest of the run.
std::vector<uint8_t> loadedBlock;
uint8_t loadedFont[FONT_RESOURCE_BYTES];

// A program file can be large; its trailer is read from its end.
constexpr size_t PROGRAM_FILE_MOST = 256u << 20;

} // namespace

bool loadIntroBytes(const uint8_t* bytes, size_t size, const std::string& name,
                    std::string& error) {
    // Comes before the casts to 32 bits below, which could otherwise cut a larger size short.
    if (size > INTRO_FILE_MOST) {
        error = name + ": " + std::to_string(size) + " bytes, more than a packed intro can be";
        return false;
    }
    IntroView view;
    const BlockFault fault = checkIntroBlock(bytes, static_cast<uint32_t>(size), 0, view);
    if (fault != BlockFault::None) {
        error = name + ": " + blockFaultText(fault);
        return false;
    }
    // The block states its own length at byte 12: 5000 bytes given with 4900 stated reports 100
    // that follow.
    if (readLe32(bytes + 12) != size) {
        error = name + ": " + std::to_string(size - readLe32(bytes + 12)) +
                " bytes follow the packed intro";
        return false;
    }
    // The caller's bytes may go once this returns, so the view is taken again from the copy.
    std::vector<uint8_t> kept(bytes, bytes + size);
    IntroView keptView;
    checkIntroBlock(kept.data(), static_cast<uint32_t>(kept.size()), 0, keptView);
    // Swapping moves no bytes, so keptView still fits; the former block is freed only on return,
    // after useIntro.
    loadedBlock.swap(kept);
    useIntro(keptView, loadedFont);
    return true;
}

bool loadIntroFile(const std::string& path, std::string& error) {
    std::string bytes;
    if (!files::readWholeFile(path, INTRO_FILE_MOST, bytes, error)) {
        return false;
    }
    return loadIntroBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path,
                          error);
}

bool loadAppendedIntro(const std::string& path, bool& found, std::string& error) {
    found = false;
    std::string bytes;
    if (!files::readWholeFile(path, PROGRAM_FILE_MOST, bytes, error)) {
        return false;
    }
    if (bytes.size() < INTRO_TRAILER_BYTES) {
        return true;
    }
    const auto* end = reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size();
    const uint8_t* trailer = end - INTRO_TRAILER_BYTES;
    if (std::memcmp(trailer, INTRO_TRAILER_MAGIC, sizeof INTRO_TRAILER_MAGIC) != 0) {
        return true;
    }
    found = true;
    const uint32_t size = readLe32(trailer + 8);
    // For a 1000-byte file the size may be at most 984; a size of 300 starts the block at byte
    // 684.
    if (size > bytes.size() - INTRO_TRAILER_BYTES) {
        error = path + ": the packed intro is cut short";
        return false;
    }
    return loadIntroBytes(trailer - size, size, path, error);
}

} // namespace vga
