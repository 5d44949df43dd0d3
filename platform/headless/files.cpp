#include "platform/headless/files.h"

#include <dirent.h>
#include <unistd.h>

namespace headless {

bool isFrameFileName(const std::string& name) {
    constexpr std::string_view head = "frame-";
    constexpr std::string_view tail = ".png";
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
    constexpr std::string_view tail = ".partial";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 1 + tail.size() && name[0] == '.' &&
            name.compare(name.size() - tail.size(), tail.size(), tail) == 0 &&
            isFrameFileName(name.substr(1, name.size() - 1 - tail.size()))) {
            ::unlink((folder + "/" + name).c_str());
        }
    }
    ::closedir(dir);
}

} // namespace headless
