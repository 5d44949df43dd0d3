// The show's only contact with the machine: DOS, the video BIOS, the VGA
// registers, the keyboard BIOS and the mode-13h video memory.
//
// Each platform implements these, chosen at build time: platform/dos on the
// real interfaces, platform/vga as a software VGA machine for the desktop and
// headless front ends. No engine file includes a platform or OS header.
#pragma once

#include "shared/types.h"

// int 21h, function 09h: every character before the '$' goes to standard
// output. Called once, for the hint.
void printText(const char* text);

// int 21h, function 4Ch: ends the process with the given return code.
[[noreturn]] void exitProgram(uint8_t code);

// int 10h, function 00h: sets MODE_13H or MODE_TEXT, clears the screen and
// loads the DAC with the mode's standard colours.
void setVideoMode(uint8_t mode);

// int 10h, function 10h, subfunction 17h: the 256 DAC entries from entry 0.
void readDacBlock(Palette& palette);

// int 10h, function 10h, subfunction 12h: all 256 DAC entries from entry 0.
void setDacBlock(const Palette& palette);

// Input status register 1 (port 3DAh): returns once bit 3 (vertical retrace)
// reads 1, at once if a retrace is under way. It never waits for a retrace to
// end first.
void waitRetrace();

// DAC write index (port 3C8h) := 0, then colours x 3 bytes to the data port
// (3C9h); the DAC moves to the next entry by itself after each blue. Does not
// wait: uploadPalette (palette/fader.h) waits for the retrace first.
void writeDac(const uint8_t* rgb, uint16_t colours);

// int 16h, function 01h: true when a key is waiting; the key stays queued.
bool keyWaiting();

// int 16h, function 00h: takes the next key from the queue and gives its
// ASCII code, 0 for keys that have none; the scan code is ignored.
uint8_t readKey();

// Video memory of mode 13h, segment A000h: 320 x 200 bytes, row r and column
// c at byte r x 320 + c.
uint8_t* videoMemory();
