// What every host program (intro, intro-capture, intro-soak, the tools) does
// first, before it opens anything, on POSIX systems.
#pragma once

namespace files {

// - Descriptors 0, 1 and 2 that are not open (`intro >&-`) are opened on
//   /dev/null: otherwise the first file or connection the program opens (the
//   X server's) would take the number, and the hint or a message would be
//   written into it. What goes to a closed standard output is then dropped,
//   as it would be on /dev/null.
// - SIGXFSZ is ignored: a write past the file size limit (ulimit -f) then
//   fails with "File too large" and is reported like any write error, and the
//   partial file is removed, instead of the process being killed with it left.
void startProgram();

} // namespace files
