// The calls the show makes to the page around it (page.js). pageYield,
// pageFreeze, pageWaitForStart and pageWaitForPlayAgain give control back to
// the browser (Asyncify): the first two until the browser has had its turn or
// for good, the others until Start or "Play again" is pressed.
#pragma once

#include <cstdint>

extern "C" {
// Shows the start card, its button labelled startLabel ("Start"), and
// returns once it is pressed (or Enter, or a tap on the card).
void pageWaitForStart(const char* startLabel);
// The show starts at once (no start card).
void pageBegin();
// Frame numbers travel as doubles (exact to 2^53). The newest frame: width x height RGBA pixels,
// drawn at the next animation frame.
void pagePresent(const uint8_t* rgba, int width, int height, double frame);
// Draws the newest frame now, marks the page frozen and never returns.
void pageFreeze(double frame);
// Lets the browser run its queued tasks (input, drawing), then comes back.
void pageYield();
// Pause holds the show (1) or lets it go on (0).
void pagePaused(int paused);
// A long seek (at=) has come to `frame` of `target`.
void pageSeekProgress(double frame, double target);
// A seek (a step while paused, at=) has reached `frame` in `ms` milliseconds.
void pageSeeked(double frame, double ms);
// The show ended with `code` after `frames` recorded frames.
void pageEnded(int code, double frames);
void pageWaitForPlayAgain();
// A refused address: the message (a sentence) goes on the page with the
// address without its faulty part, which stands at `start` (`length` bytes)
// in what pageQuery gave; the show never starts.
void pageRefuse(const char* message, double start, double length);
// The address's parameters: its query (location.search) and, after an '&',
// what follows a '#' (which never travels to the server, so a long key
// script can go there past the server's limit on an address): their length
// in UTF-8 bytes, and the text itself into buffer (size bytes, the
// terminating 0 included).
int pageQueryLength();
void pageQuery(char* buffer, int size);
// The packed intro the page plays (inlined by intro-make or carried by the
// address after '#intro='): its length in bytes (0: none, the page's own),
// and its bytes into buffer.
int pageIntroLength();
void pageIntro(uint8_t* buffer);
}
