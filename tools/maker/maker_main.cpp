// The maker's half in the page (make.html): a definition folder in the
// page's memory, the project's own to start from, read, checked and packed
// by intro-make's own sources (platform/intro/definition.cpp), so the page's
// NAME.intro is intro-make's byte for byte. The page's script puts the
// edited files in, asks for a make, and reads the report and the block.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/intro/definition.h"
#include "resources/intro_block.h"
#include "tools/make/fit.h"
#include "tools/maker/maker_open.h"
#include "tools/maker/page_frames.h"

namespace own_definition {
struct EmbeddedFile {
    const char* name;
    const uint8_t* bytes;
    size_t size;
};
extern const EmbeddedFile files[];
extern const size_t fileCount;
} // namespace own_definition

namespace {

// Where the definition lives in the page's memory; the reports name its
// files as "intro/scroll.txt", which the page shows as "scroll.txt".
const char* const FOLDER = "intro";

std::vector<uint8_t> block;
std::string report;

void quoted(std::string& out, const std::string& text) {
    out += '"';
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void list(std::string& out, const char* key, const std::vector<std::string>& items) {
    out += '"';
    out += key;
    out += "\":[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        quoted(out, items[i]);
    }
    out += ']';
}

bool write(const std::string& path, const uint8_t* bytes, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool good = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && good;
}

} // namespace

extern "C" {

// Room for the script to put a file's bytes in.
EMSCRIPTEN_KEEPALIVE uint8_t* maker_room(size_t size) {
    return static_cast<uint8_t*>(std::malloc(size + 1));
}
EMSCRIPTEN_KEEPALIVE void maker_free(uint8_t* room) {
    std::free(room);
}

// The definition's file NAME (messages.txt, scroll.txt, picture.png,
// palette.txt, font.txt) becomes these bytes; 0 when it cannot be written.
EMSCRIPTEN_KEEPALIVE int maker_put(const char* name, const uint8_t* bytes, size_t size) {
    return write(std::string(FOLDER) + "/" + name, bytes, size) ? 1 : 0;
}

// The project's own file NAME back in the definition.
EMSCRIPTEN_KEEPALIVE int maker_own(const char* name) {
    for (size_t i = 0; i < own_definition::fileCount; ++i) {
        const auto& file = own_definition::files[i];
        if (std::string(file.name) == name) {
            return maker_put(name, file.bytes, file.size);
        }
    }
    return 0;
}

// Reads, checks and packs the definition as the intro NAME: 1 made, 0
// refused. The report (maker_report) says why, and what the budgets hold.
EMSCRIPTEN_KEEPALIVE int maker_make(const char* name) {
    intro_make::Definition definition;
    intro_make::Report problems;
    const bool good = intro_make::readDefinition(FOLDER, name, definition, problems);
    block.clear();
    if (good) {
        block = intro_make::packDefinition(definition);
    }
    report = "{\"good\":";
    report += good ? "true" : "false";
    report += ',';
    list(report, "errors", problems.errors);
    report += ',';
    list(report, "warnings", problems.warnings);
    report += ",\"bytes\":" + std::to_string(block.size());
    report += ",\"scroll\":" + std::to_string(definition.scroll.size());
    report += ",\"scrollMost\":" + std::to_string(SCROLL_TEXT_MOST);
    report += ",\"pages\":[";
    for (size_t i = 0; i < definition.pages.size(); ++i) {
        const intro_make::Page& page = definition.pages[i];
        report += i > 0 ? "," : "";
        report += "{\"name\":";
        quoted(report, page.name);
        report += ",\"line\":" + std::to_string(page.line);
        report += ",\"inkEnd\":" + std::to_string(page.inkEnd) + "}";
    }
    // The entries in show order: each one's page and the frame (as the
    // player's at=N counts them) in which it comes into the window.
    report += "],\"entries\":[";
    for (size_t i = 0; i < definition.entries.size(); ++i) {
        const int page = definition.entries[i];
        report += i > 0 ? "," : "";
        report += "{\"page\":";
        quoted(report, page >= 0 && size_t(page) < definition.pages.size()
                           ? definition.pages[size_t(page)].name
                           : std::string());
        report += ",\"frame\":" + std::to_string(maker::pageShowsFrame(uint32_t(i))) + "}";
    }
    report += "]}";
    return good ? 1 : 0;
}

// The picture made from the image file SOURCE (a PNG: the one given, or the
// browser's decoding of any other image) by intro-make --fit's quantiser,
// with ordered dithering when `dither`, written as the definition's
// picture.png: 1 made, 0 refused (the reason in maker_report).
EMSCRIPTEN_KEEPALIVE int maker_fit(const char* source, int dither) {
    try {
        const picture_tool::Palette palette =
            picture_tool::readPaletteText(std::string(FOLDER) + "/palette.txt");
        const picture_tool::IndexedImage picture = intro_make::fitPicture(
            source, palette, dither ? intro_make::Dither::Ordered : intro_make::Dither::None);
        picture_tool::writeIndexedPng(std::string(FOLDER) + "/picture.png", picture);
    } catch (const picture_tool::Error& e) {
        report = "{\"good\":false,";
        list(report, "errors", {e.what()});
        report += "}";
        return 0;
    }
    return 1;
}

// A file of the definition, for the zip and the fitted picture's view:
// maker_file_size() bytes at the address returned (null when missing).
std::string fileBytes;
EMSCRIPTEN_KEEPALIVE const uint8_t* maker_file(const char* name) {
    fileBytes.clear();
    std::FILE* file = std::fopen((std::string(FOLDER) + "/" + name).c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        fileBytes.append(buffer, n);
    }
    std::fclose(file);
    return reinterpret_cast<const uint8_t*>(fileBytes.data());
}
EMSCRIPTEN_KEEPALIVE size_t maker_file_size() {
    return fileBytes.size();
}

// A packed intro (NAME.intro, or a link's) as the definition to edit: 1
// opened (the report gives its name), 0 refused (the reason in words).
EMSCRIPTEN_KEEPALIVE int maker_open(const uint8_t* bytes, size_t size) {
    std::string name;
    std::string error;
    const bool good = maker::openIntro(bytes, size, FOLDER, name, error);
    report = "{\"good\":";
    report += good ? "true," : "false,";
    list(report, "errors", good ? std::vector<std::string>{} : std::vector<std::string>{error});
    report += ",\"name\":";
    quoted(report, name);
    report += "}";
    return good ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* maker_report() {
    return report.c_str();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* maker_block() {
    return block.data();
}
EMSCRIPTEN_KEEPALIVE size_t maker_block_size() {
    return block.size();
}

} // extern "C"

int main() {
    mkdir(FOLDER, 0755);
    for (size_t i = 0; i < own_definition::fileCount; ++i) {
        maker_own(own_definition::files[i].name);
    }
    return 0;
}
