// The show sequence: hint, text-screen fade, set-up, fade-in, the frame loop
// with its key commands, exit fade, text mode, exit code 0.
#pragma once

#include "shared/detail_level.h"
#include "shared/state_blocks.h"
#include "shared/types.h"

// Frames of every fade.
constexpr uint8_t FADE_STEPS = 64;

// Seven lines of 34 characters, each followed by CR LF, ended by the '$' that
// printText needs.
extern const char hintText[];
constexpr uint16_t HINT_TEXT_BYTES = 7 * 36; // without the '$'

// Acts on one key of the frame loop by its ASCII code. Returns false for a
// key outside the command set, which ends the loop.
bool applyKey(uint8_t ascii);

// Whether applyKey acts on the key (true) or the key ends the loop (false).
bool isCommandKey(uint8_t ascii);

// Puts every piece of the show's state back to its value at program start, so
// that a host process can run the show more than once. The DOS program starts
// with these values and never calls it.
void resetShow();

// The code the show exits with.
constexpr uint8_t SHOW_EXIT_CODE = 0;

// The show from where it stands on to the end of its next frame (a phase
// step takes one frame at most, the first one the hint and the set-up
// before it). Returns false once the show is over: back in text mode, with
// only exitProgram(SHOW_EXIT_CODE) left to do. Between two steps the whole
// show is in its static state (the blocks of state_blocks.h) and the work
// memory, so that a host can keep it and take it up again.
bool showStep();

// The whole show: every step, then exitProgram(SHOW_EXIT_CODE).
[[noreturn]] void runShow();
