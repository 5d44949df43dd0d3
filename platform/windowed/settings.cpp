/*
 * Turns a window's place and size into a short text and back, and keeps that text in a per-user
 * file. On loading, the path comes from the environment, the file is read up to a size limit, and
 * the text is parsed strictly: one bad line rejects the whole of it. Saving formats the place,
 * makes the folder and writes the file. Failures end as a line on standard error and never stop
 * the caller, which gets a default place with known false.
 */
#include "platform/windowed/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/files/outputs.h"
#include "platform/files/read_file.h"

namespace windowed {
namespace {

constexpr const char* HEADER = "qex-intro window 1";
constexpr size_t MOST_BYTES = 4096;
constexpr int MOST_PIXELS = 32767;

// The limit of 7 characters keeps strtol's result well inside a 32-bit long, so no overflow check
// is needed. "12a" and "-" fail because strtol stops before the terminator. out changes only on
// success.
bool number(const std::string& text, long low, long high, int& out) {
    if (text.empty() || text.size() > 7) {
        return false;
    }
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != 0 || v < low || v > high) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

} // namespace

// The header and key names must match what parsePlace looks for, or the next load reports the file
// as damaged.
std::string formatPlace(const WindowPlace& place) {
    return std::string(HEADER) + "\nx " + std::to_string(place.x) + "\ny " +
           std::to_string(place.y) + "\nwidth " + std::to_string(place.width) + "\nheight " +
           std::to_string(place.height) + "\nfullscreen " + (place.fullscreen ? "1" : "0") + "\n";
}

bool parsePlace(const std::string& text, WindowPlace& place, std::string& why) {
    WindowPlace got;
    size_t start = 0;
    int line = 0;
    unsigned seen = 0; // one bit per key
    while (start < text.size()) {
        // Rows end at a newline only: a text cut off in its last row is refused, and a carriage
        // return stays in the row, so the header would not match.
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            why = "the last line has no end";
            return false;
        }
        const std::string row = text.substr(start, end - start);
        start = end + 1;
        if (++line == 1) {
            if (row != HEADER) {
                why = "not a settings file of this program";
                return false;
            }
            continue;
        }
        // Without a space the whole row becomes the key and the value is empty, which number()
        // refuses.
        const size_t space = row.find(' ');
        const std::string key = row.substr(0, space);
        const std::string value = space == std::string::npos ? "" : row.substr(space + 1);
        int fullscreen = 0;
        const struct {
            const char* key;
            int* out;
            long low, high;
        } fields[] = {{"x", &got.x, -MOST_PIXELS, MOST_PIXELS},
                      {"y", &got.y, -MOST_PIXELS, MOST_PIXELS},
                      {"width", &got.width, 320, MOST_PIXELS},
                      {"height", &got.height, 240, MOST_PIXELS},
                      {"fullscreen", &fullscreen, 0, 1}};
        bool known = false;
        for (unsigned i = 0; i < 5; ++i) {
            if (key == fields[i].key) {
                // Bit i of seen stands for fields[i]: "width" is entry 2, so it sets 4, and a
                // second "width" row is refused before its value is read.
                if ((seen >> i & 1) != 0 ||
                    !number(value, fields[i].low, fields[i].high, *fields[i].out)) {
                    why = "line " + std::to_string(line) + " (" + row + ")";
                    return false;
                }
                seen |= 1u << i;
                known = true;
            }
        }
        if (!known) {
            why = "line " + std::to_string(line) + " (" + row + ")";
            return false;
        }
        got.fullscreen = fullscreen == 1;
    }
    // 0x1F is the five key bits together, so a text with only the header, or lacking one key,
    // fails here.
    if (line == 0 || seen != 0x1F) {
        why = "incomplete";
        return false;
    }
    // The caller's place is written only now, so a refused text leaves it as it was.
    got.known = true;
    place = got;
    return true;
}

std::string settingsPath(const char* xdgConfigHome, const char* home, const char* appData) {
#ifdef _WIN32
    (void)xdgConfigHome;
    (void)home;
    if (appData != nullptr && *appData != 0) {
        return std::string(appData) + "\\qex-intro\\window.conf";
    }
    return {};
#else
    (void)appData;
    // The XDG base directories: a relative $XDG_CONFIG_HOME is to be ignored.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        return std::string(xdgConfigHome) + "/qex-intro/window.conf";
    }
    // A relative HOME is passed over too, as the file would otherwise depend on the current
    // folder.
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.config/qex-intro/window.conf";
    }
    return {};
#endif
}

std::string settingsPath() {
    return settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"),
                        std::getenv("APPDATA"));
}

WindowPlace loadPlace(const std::string& name, const std::string& path) {
    WindowPlace place;
    if (path.empty()) {
        return place;
    }
    // This open only tells a missing file, which is normal and silent, from one that exists but
    // cannot be opened; the latter goes on to the read below, which supplies the cause for the
    // warning.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
    } else if (errno == ENOENT) {
        return place; // none yet
    }
    std::string text;
    std::string cause;
    const files::ReadOutcome outcome = files::readFileUpTo(path, MOST_BYTES, text, cause);
    std::string why;
    if (outcome != files::ReadOutcome::Read) {
        why = outcome == files::ReadOutcome::TooLarge ? "too large" : cause;
    } else if (!parsePlace(text, place, why)) {
        place = WindowPlace{};
    } else {
        return place;
    }
    std::fprintf(stderr, "%s: %s: damaged settings (%s): ignored\n", name.c_str(), path.c_str(),
                 why.c_str());
    return place;
}

void savePlace(const std::string& name, const std::string& path, const WindowPlace& place) {
    // A place that was never filled in has known false and must not replace settings saved
    // earlier.
    if (path.empty() || !place.known) {
        return;
    }
    std::string error;
    const size_t slash = path.find_last_of("/\\");
    // The folder has to exist before the write; if making it fails, the write is skipped and error
    // holds the folder's cause. A path without a separator needs no folder.
    if ((slash != std::string::npos && !files::prepareFolder(path.substr(0, slash), error)) ||
        !files::writeWholeFile(path, formatPlace(place), error)) {
        std::fprintf(stderr, "%s: the window's settings not kept: %s\n", name.c_str(),
                     error.c_str());
    }
}

} // namespace windowed
