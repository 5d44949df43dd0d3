#include "resources/picture.h"

#include "palette/fader.h"
#include "shell/memory.h"
#include "shell/services.h"

void loadPicturePalette() {
    copyBytes(targetPalette.rgb, PictureResource + PICTURE_PALETTE_OFFSET, 768);
}

void decodePicture() {}
