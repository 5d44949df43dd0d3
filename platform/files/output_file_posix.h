// Output files of the host programs, the POSIX way (output_file_posix.cpp).
// What an output promises:
// - a path that names nothing yet, or a regular file, gets a complete file or
//   nothing: the data goes to a partial file of this process beside it
//   (".NAME.partial", PartialFile below), renamed over NAME once every byte is
//   written (a replaced file keeps its permissions); two runs writing NAME at
//   once each write their own, and each renames a complete file;
// - a symbolic link is followed: the file it names is what is replaced;
// - a path that exists and is not a regular file (a device, a FIFO, a socket)
//   is written through, streamed, and its write errors are reported; it is
//   never replaced; so is a descriptor named as /dev/stdout, /dev/stderr or
//   /dev/fd/N, whatever it is open on (it is shared, as 2>&1 would);
// - a read-only regular file and a folder are refused;
// - a signal that ends the process removes the partial files being written
//   (partial_files_posix.h);
// - SIGKILL cannot be caught: a ".NAME.partial" may then remain; the next run
//   writing NAME removes it (it is no longer locked).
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

// A partial file beside an output, created for this process alone:
// ".NAME.partial", or ".NAME.1.partial" ... ".NAME.15.partial" while other
// running processes write the earlier ones (for a NAME too long for that, a
// shorter form of it: ".HEAD~HASH.partial"). It is created new (O_CREAT |
// O_EXCL: never through a link, never over an existing file) and holds an
// exclusive flock() for as long as `fd` (or a dup of it) is open, which is how
// another run tells a partial file being written from one a killed run left:
// a stale one (no lock, a regular file with one link) is removed by the next
// run that claims a name beside it. The name goes into the signal registry
// (`slot`) only once the file is created and locked, with the covered signals
// blocked in between: a signal removes this run's own files, never a name
// another run holds.
struct PartialFile {
    std::string path;
    int fd = -1;
    int slot = -1;
};
// Claims a partial file for `finalPath` (whose folder must exist), with the
// permissions of the file it replaces (`replacedMode`), or 0666 narrowed by
// the umask for a new one (`replacedMode` 0). False with a message naming
// `given` otherwise (when every name is taken, the message says by what).
bool claimPartialFile(const std::string& finalPath, mode_t replacedMode, const std::string& given,
                      PartialFile& partial, std::string& error);
// Renames the partial file over `finalPath` while it still holds its lock,
// then closes it, if the name still refers to the file held open (the same
// device and inode). False with a message otherwise (the partial file, if it
// is still this run's, is then still there).
bool commitPartialFile(PartialFile& partial, const std::string& finalPath, std::string& error);
// Removes the partial file (if any, and if its name is still this run's
// file) and closes it.
void dropPartialFile(PartialFile& partial);
// Removes `path` when it is a partial file no running process holds: a
// regular file with one link that can be locked. True when it was removed.
bool removeIfStale(const std::string& path);
// Whether `name` (a file name, no folder) is a partial name of `output`
// (".output.partial" or ".output.N.partial", or their shorter form).
bool isPartialNameOf(const std::string& name, const std::string& output);

// Takes `folder` for this process alone: an exclusive flock() on the folder
// itself (nothing is created in it), held until the descriptor returned is
// closed (or the process ends). -1 when another process holds it (`busy`
// true) or the folder cannot be opened (a message).
int lockFolder(const std::string& folder, bool& busy, std::string& error);

// Checks that a resolved target can be written as an output: not a folder,
// not a read-only regular file. False with a message naming `given`.
bool checkWritable(const Target& target, const std::string& given, std::string& error);

// What open() does with a path that exists and is not a regular file:
// written through (a FIFO's open waits for a reader), written through only
// if it can be opened at once (a FIFO with no reader is an error: for a
// program that must not wait for ever when it ends, such as a window's
// record), or refused.
enum class NotRegular { WrittenThrough, WrittenThroughNow, Refused };

// A file being written. open() follows the rules above; commit() finishes it.
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // With NotRegular::Refused, a path that exists and is not a regular file
    // is refused instead of written through: for a program that must not
    // wait (a FIFO with no reader blocks the open), such as a window.
    bool open(const std::string& path, std::string& error,
              NotRegular notRegular = NotRegular::WrittenThrough);
    // Makes sure `bytes` of space are there for the file (posix_fallocate),
    // before anything is written: false with a message (a full disk) if not.
    // A file written through needs none. The file's size is what is written.
    bool reserve(off_t bytes, std::string& error);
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
    std::string finalPath;
    PartialFile partial; // its fd holds the lock; the stream writes a dup
    std::FILE* file = nullptr;
    struct Sink* sink = nullptr;
    int lastError = 0;
    off_t writtenBytes = 0;
    bool through = false;
    bool reserved = false;
};

// Writes `bytes` as the file `path` by the rules above (outputs.h: the same
// for a string).
bool writeWholeFile(const std::string& path, const void* bytes, size_t size, std::string& error,
                    NotRegular notRegular = NotRegular::WrittenThrough);

} // namespace files
