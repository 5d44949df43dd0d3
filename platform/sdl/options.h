// intro's command line: the windowed front ends' one (platform/windowed).
#pragma once

#include "platform/windowed/options.h"
