#include "scroller/band.h"

#include "shell/memory.h"
#include "shell/services.h"
#include "shell/show.h"

void presentBand() {}
