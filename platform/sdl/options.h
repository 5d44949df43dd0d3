// intro's command line: the windowed front ends' one (platform/desktop).
#pragma once

#include "platform/desktop/options.h"

namespace sdl {

using desktop::Options;
using desktop::parseOptions;
using desktop::USAGE;

} // namespace sdl
