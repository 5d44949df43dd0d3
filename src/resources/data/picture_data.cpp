// Placeholder until the picture is packed from its source: header and a black palette.
#include "resources/picture.h"

constinit const uint8_t PictureResource[PICTURE_RUN_DATA_OFFSET] = {'Q', 'E', 'X', RUN_ESCAPE,
                                                                    250, 0,   105, 0};
constinit const uint16_t PictureResourceBytes = sizeof(PictureResource);
