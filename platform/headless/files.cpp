#include "platform/headless/files.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <unistd.h>

namespace headless {
namespace {

std::string inQuotes(const std::string& text) {
    return "'" + text + "'";
}

} // namespace

bool prepareFolder(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) {
            error = inQuotes(path) + " is not a folder";
            return false;
        }
    } else if (!fs::create_directories(path, ec) || ec) {
        error = "cannot create the folder " + inQuotes(path) + ": " +
                (ec ? ec.message() : std::string("not created"));
        return false;
    }
    const std::string probe = path + "/.intro-capture-probe.partial";
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (f == nullptr) {
        error = "cannot write in the folder " + inQuotes(path) + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
}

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
