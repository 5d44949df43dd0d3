// Placeholder until the font is packed from its source: the header and blank glyphs.
#include "resources/font.h"

constinit const uint8_t FontResource[FONT_RESOURCE_BYTES] = {'V', 'G', 'A', 'C', 'H',
                                                             'R', 15,  19,  62};
