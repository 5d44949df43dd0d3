// A name or value as messages quote it: 'NAME'.
#pragma once

#include <string>
#include <string_view>

namespace files {

inline std::string inQuotes(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace files
