// The intro a program on the software machine plays: its own (built in,
// packed from src/resources/data) unless one is loaded, from a packed intro
// (NAME.intro) or from a player file that carries one appended (intro.exe: the
// block, then a trailer that finds it). A loaded intro is checked whole first
// (resources/intro_block.h) and kept for the rest of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vga {

// The trailer after a block appended to a program file: this magic, the
// block's bytes (32-bit little-endian) and four bytes of 0.
constexpr char INTRO_TRAILER_MAGIC[8] = {'Q', 'E', 'X', 'B', 'L', 'O', 'C', 'K'};
constexpr size_t INTRO_TRAILER_BYTES = 16;
// The most a packed intro may be (far more than the DOS program can hold).
constexpr size_t INTRO_FILE_MOST = 1u << 20;

// Loads the packed intro in the file at `path`. False with one line naming
// the file and what is wrong, the intro in force left as it was.
bool loadIntroFile(const std::string& path, std::string& error);
// The same for a block in memory; `name` heads the message.
bool loadIntroBytes(const uint8_t* bytes, size_t size, const std::string& name, std::string& error);
// The block appended to the program file at `path`, when it ends with a
// trailer: loaded (true, or false with a message for a damaged one);
// `found` says whether there was a trailer. Without one the own intro stays.
bool loadAppendedIntro(const std::string& path, bool& found, std::string& error);

} // namespace vga
