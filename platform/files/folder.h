// Folders that outputs go into (intro-capture's frames, intro's
// screenshots), the POSIX way (folder_posix.cpp).
#pragma once

#include <string>

namespace files {

// Makes `path` a folder files can be written in: creates it (and its parents)
// if missing, refuses a path that is not a folder, and proves it writable by
// creating a file of a new name (mkstemp) and removing it. On a fault returns false with a
// message naming the folder.
bool prepareFolder(const std::string& path, std::string& error);

} // namespace files
