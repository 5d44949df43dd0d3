/*
 * Copies the picture's palette into targetPalette and expands the run-length coded pixels straight
 * to the screen. decodePicture passes the built-in resource to decodePictureFrom, which has
 * decodeRunData draw it and then saves the message window's background. The palette is loaded by a
 * separate call, and nothing here sends it to the DAC.
 */
#include "resources/picture.h"

#include "palette/fader.h"
#include "shared/memory.h"
#include "shared/services.h"

void loadPicturePalette() {
    copyBytes(targetPalette.rgb, PictureResource + PICTURE_PALETTE_OFFSET, 768);
}

const uint8_t* decodeRunData(const uint8_t* runData, uint8_t* dest, uint16_t pitch) {
    const uint8_t* source = runData;
    uint8_t* rowStart = dest;
    uint16_t column = 0;
    uint16_t rowsLeft = PICTURE_HEIGHT;
    for (;;) {
        uint8_t colour = *source++;
        // Pixels of this code; a count byte of 0 wraps to 256 + 1 = 257.
        uint16_t pixels = 1;
        if (colour == RUN_ESCAPE) {
            colour = *source++;
            const uint8_t count = *source++;
            pixels = static_cast<uint16_t>((count == 0 ? 256 : count) + 1);
        }
        while (pixels != 0) {
            // The pixels of this code that fit into the current row, as one
            // fill.
            uint16_t span = static_cast<uint16_t>(PICTURE_WIDTH - column);
            // At column 240 a run of 30 gives a span of 10 here; the other 20 pixels follow on the
            // next row.
            if (span > pixels) {
                span = pixels;
            }
            if (span == 1) {
                rowStart[column] = colour;
            } else {
                fillBytes(rowStart + column, colour, span);
            }
            pixels = static_cast<uint16_t>(pixels - span);
            column = static_cast<uint16_t>(column + span);
            if (column == PICTURE_WIDTH) {
                // A run carries on at the start of the next row.
                column = 0;
                rowStart += pitch;
                // The only way out of the loop, so runData must code at least 250 x 105 = 26250
                // pixels.
                if (--rowsLeft == 0) {
                    return source;
                }
            }
        }
    }
}

void decodePictureFrom(const uint8_t* resource) {
    uint8_t* screen = videoMemory();
    decodeRunData(resource + PICTURE_RUN_DATA_OFFSET,
                  screen + PICTURE_SCREEN_ROW * SCREEN_WIDTH + PICTURE_SCREEN_COLUMN, SCREEN_WIDTH);
    // Has to follow the decoding: the saved rows lie within the picture's screen rows 40-144.
    copyBytes(savedBackground, screen + SAVED_BACKGROUND_ROW * SCREEN_WIDTH,
              SAVED_BACKGROUND_BYTES);
}

void decodePicture() {
    decodePictureFrom(PictureResource);
}
