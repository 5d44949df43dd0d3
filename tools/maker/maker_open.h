// A packed intro back into a definition folder (maker_open.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace maker {

// Checks the block as the players do, then writes FOLDER/messages.txt,
// scroll.txt, picture.png, palette.txt and font.txt from it; `name` is the
// intro's name. False with `error` in words when the block is refused.
bool openIntro(const uint8_t* block, size_t size, const std::string& folder, std::string& name,
               std::string& error);

} // namespace maker
