// The picture resource (its format: picture_format.h) and its decoder, which
// uses its own fixed size and escape byte and does not read the header.
#pragma once

#include "resources/picture_format.h"
#include "shared/types.h"

constexpr uint16_t PICTURE_SCREEN_ROW = 40;
constexpr uint16_t PICTURE_SCREEN_COLUMN = 35;
// The message window's rows, saved from the screen once the picture is drawn.
constexpr uint16_t SAVED_BACKGROUND_ROW = 64;

// The intro's picture and its size: the program's own, or the one its start
// loaded (resources/intro_block.h: useIntro).
extern const uint8_t* PictureResource;
extern uint32_t pictureResourceBytes;

// targetPalette := the picture's palette.
void loadPicturePalette();
// Decodes the picture onto the screen at row 40, column 35, then saves screen
// rows 64-82 into savedBackground.
void decodePicture();

// The two steps of decodePicture on any resource laid out as above (its
// header is not read): the picture to the screen, then the window background.
void decodePictureFrom(const uint8_t* resource);

// Decodes PICTURE_WIDTH x PICTURE_HEIGHT pixels from runData into dest, rows
// `pitch` bytes apart. Stops at the last pixel, dropping the rest of a run in
// progress. Returns the byte after the last code read.
const uint8_t* decodeRunData(const uint8_t* runData, uint8_t* dest, uint16_t pitch);
