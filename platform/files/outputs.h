// The outputs of the windowed programs (the key record, the screenshots and
// their folder), one role in two implementations chosen by the build:
// outputs_posix.cpp for intro (on the output files of output_file_posix.h) and
// outputs_win32.cpp for intro.exe (Windows calls). Either way a file is
// written complete or not at all, and a folder of the name is never
// replaced. On a fault each returns false with a message naming the path.
#pragma once

#include <string>
#include <string_view>

namespace files {

// Whether `path` can be written when the show ends (tried before the show,
// so that a run is never recorded for nothing): on POSIX, room for it is
// allocated and freed again.
bool canWrite(const std::string& path, std::string& error);

// `path` holds exactly `bytes` afterwards, or is as it was.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error);
// The same for a program that must not wait when it ends (a window's
// record): a FIFO with no process reading it is an error, not a wait.
bool writeWholeFileNow(const std::string& path, std::string_view bytes, std::string& error);

// Makes `path` a folder files can be written in: creates it (and its parents)
// if missing, refuses a path that is not a folder, and proves it writable by
// creating a file of a new name and removing it (never a file already there).
bool prepareFolder(const std::string& path, std::string& error);

} // namespace files
