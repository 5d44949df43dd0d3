/*
 * Recognises frame files by name and uses that to search an output folder, either for finished
 * frames or for partial ones to clear away. A folder that cannot be opened counts as having none.
 */
#include "platform/headless/files.h"

#include <dirent.h>
#include <unistd.h>
#include <vector>

namespace headless {

bool isFrameFileName(const std::string& name) {
    constexpr std::string_view head = "frame-";
    constexpr std::string_view tail = ".png";
    // The length is tested first, so that head and tail cannot overlap and the subtraction cannot
    // wrap. The shortest name that passes is frame-000001.png, with 16 characters.
    if (name.size() < head.size() + 6 + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    for (size_t i = head.size(); i < name.size() - tail.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return true;
}

std::string firstFrameFileIn(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return "";
    }
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        // The first in readdir's order, which need not be the lowest number.
        if (isFrameFileName(entry->d_name)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

void removeStaleFramePartials(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    std::vector<std::string> stale;
    constexpr std::string_view tail = ".partial";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // ".frame-NNNNNN.png.partial" or ".frame-NNNNNN.png.K.partial".
        const size_t png = name.find(".png");
        // In ".frame-000001.png.partial" the ".png" is found at 13, so substr(1, 16) gives
        // "frame-000001.png".
        if (name.size() > 1 + tail.size() && name[0] == '.' && png != std::string::npos &&
            isFrameFileName(name.substr(1, png + 3)) &&
            files::isPartialNameOf(name, name.substr(1, png + 3))) {
            // Collected first, so that nothing is removed while the folder is being read.
            stale.push_back(folder + "/" + name);
        }
    }
    ::closedir(dir);
    // Only those no running process is writing.
    for (const std::string& path : stale) {
        files::removeIfStale(path);
    }
}

} // namespace headless
