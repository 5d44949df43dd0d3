// Output files of the host programs, the POSIX way (output_file_posix.cpp).
// What an output promises:
// - a path that names nothing yet, or a regular file, gets a complete file or
//   nothing: the data goes to ".NAME.partial" beside it, renamed over NAME
//   once every byte is written (a replaced file keeps its permissions);
// - a symbolic link is followed: the file it names is what is replaced;
// - a path that exists and is not a regular file (a device, a FIFO, a socket)
//   is written through, streamed, and its write errors are reported; it is
//   never replaced; so is a descriptor named as /dev/stdout, /dev/stderr or
//   /dev/fd/N, whatever it is open on (it is shared, as 2>&1 would);
// - a read-only regular file and a folder are refused;
// - a signal that ends the process removes the partial files being written
//   (partial_files.h);
// - SIGKILL cannot be caught: a ".NAME.partial" may then remain; the next run
//   writing NAME removes it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/files/outputs.h"

namespace files {

// Where an output given as `path` lands: symbolic links followed.
struct Target {
    std::string path; // the path written (the link's target for a link)
    bool exists = false;
    bool regular = false; // exists and is a regular file
    bool folder = false;  // exists and is a folder
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    int descriptor = -1; // /dev/stdout, /dev/fd/N, ...: the descriptor named
};

// The descriptor a path names (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N), or -1.
int descriptorNamed(const std::string& path);

// Resolves `path` (following links, at most 40). False with a message for a
// loop of links or a path that cannot be examined.
bool resolveOutput(const std::string& path, Target& target, std::string& error);

// Whether two outputs would write the same file: the same inode when both
// exist, otherwise the same absolute path once links are followed.
bool sameOutput(const Target& a, const Target& b);

// ".NAME.partial" beside NAME.
std::string partialNameFor(const std::string& path);

// Checks that a resolved target can be written as an output: not a folder,
// not a read-only regular file. False with a message naming `given`.
bool checkWritable(const Target& target, const std::string& given, std::string& error);

// A file being written. open() follows the rules above; commit() finishes it.
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    bool open(const std::string& path, std::string& error);
    std::FILE* stream() { return file; }
    // True when the output is written through (a device, FIFO, ...).
    bool streamed() const { return through; }
    // Flushes and closes, and renames a partial file into place. False (with
    // a message naming the file and the cause) if any write failed; the
    // partial file is then removed.
    bool commit(std::string& error);
    void discard();

  private:
    bool attach(int fd);
    bool closeStream();

    std::string givenPath;
    std::string tempPath;
    std::string finalPath;
    std::FILE* file = nullptr;
    struct Sink* sink = nullptr;
    int lastError = 0;
    int slot = -1;
    bool through = false;
};

// Writes `bytes` as the file `path` by the rules above (outputs.h: the same
// for a string).
bool writeWholeFile(const std::string& path, const void* bytes, size_t size, std::string& error);

} // namespace files
