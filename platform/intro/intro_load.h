// The host players' --intro: a packed intro (NAME.intro) or a definition
// folder, read, checked and packed as intro-make does, then loaded as the
// intro in force (platform/vga/intro_file.h).
#pragma once

#include <string>

namespace intro_load {

// Loads the intro at `path`: a folder is read as a definition, anything else
// as a packed intro. False with the message (for a folder, one line for each
// fault, each naming its file, line and column as intro-make does), the intro
// in force left as it was.
bool loadIntro(const std::string& path, std::string& error);

} // namespace intro_load
