// intro's command line: the windowed front ends' one (platform/desktop).
#pragma once

#include "platform/desktop/options.h"
