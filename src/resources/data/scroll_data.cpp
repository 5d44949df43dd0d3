// Placeholder until the scroll text is packed from its source.
#include "scroller/scroller.h"

constinit const uint8_t scrollText[] = "                      PLACEHOLDER ";
constinit const uint16_t scrollTextLength = sizeof(scrollText) - 1;
