// The DOS program's intro (intro.cpp).
#pragma once

// Checks the packed intro the start moved above 64 KB and points the engine's
// resources at it; a damaged or missing one ends the program with one line
// and exit code 1.
void loadIntro();
