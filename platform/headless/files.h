// Output files of intro-capture. Every file is written under a temporary name
// in its own folder and renamed into place once complete, so a reader never
// sees a partial file; an interrupted run (SIGINT, SIGTERM) removes the
// temporary file it was writing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace headless {

// Makes `path` a folder files can be written in: creates it (and its parents)
// if missing, refuses a path that is not a folder, and proves it writable by
// creating and removing a temporary file. On a fault returns false with a
// message naming the folder.
bool prepareFolder(const std::string& path, std::string& error);

// A file being written: data goes to a temporary name in the same folder
// until commit() renames it to its final name. Dropped uncommitted, the
// temporary file is removed.
class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    bool open(const std::string& path, std::string& error);
    std::FILE* stream() { return file; }
    // Flushes, closes and renames into place; false (with a message) if any
    // write failed, and then the temporary file is removed.
    bool commit(std::string& error);
    void discard();

  private:
    std::string finalPath;
    std::string tempPath;
    std::FILE* file = nullptr;
    int slot = -1;
};

// Writes `size` bytes as the file `path`, atomically.
bool writeWholeFile(const std::string& path, const uint8_t* bytes, size_t size, std::string& error);

// Installs the SIGINT/SIGTERM handler that removes unfinished temporary files.
void removeTemporaryFilesOnSignal();

} // namespace headless
