// FontResource of the DOS program: the packed font, last in the program file,
// is unpacked where it lies (dos.ld gives its place the name FontResource and
// keeps the bytes up to FontResource's end out of .bss).
#include "platform/dos/font_nibbles.h"

void unpackFont() {
    unpackFontNibbles(FontNibbles, FontNibbles);
}
