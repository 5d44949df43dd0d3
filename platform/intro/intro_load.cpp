/*
 * Brings an intro into force by one of two ways: a folder is read as a definition, packed in
 * memory and loaded as bytes, while any other path goes straight to the packed-file loader.
 */
#include "platform/intro/intro_load.h"

#include <sys/stat.h>

#include <cstdint>
#include <vector>

#include "platform/intro/definition.h"
#include "platform/vga/intro_file.h"

namespace intro_load {

namespace {

bool isFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder's own name, as intro-make names the intro it packs.
std::string baseName(std::string path) {
    // Trailing slashes go first, or the part after the last slash would be empty: "shows/demo//"
    // gives "demo".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool loadIntro(const std::string& path, std::string& error) {
    if (!isFolder(path)) {
        return vga::loadIntroFile(path, error);
    }
    intro_make::Definition definition;
    intro_make::Report report;
    if (!intro_make::readDefinition(path, baseName(path), definition, report)) {
        error.clear();
        for (const std::string& e : report.errors) {
            error += (error.empty() ? "" : "\n") + e;
        }
        // A failed read may list no errors; the caller still gets a message naming the path.
        if (error.empty()) {
            error = path + ": not a definition the players can play";
        }
        return false;
    }
    const std::vector<uint8_t> block = intro_make::packDefinition(definition);
    return vga::loadIntroBytes(block.data(), block.size(), path, error);
}

} // namespace intro_load
