/* INTRO.COM: DOS loads the file at offset 100h of the PSP segment. Code, data
   and the stack must lie inside the first 64 KB (16-bit IP, SP and absolute
   addresses); the work buffers follow the stack, above 64 KB, and are reached
   only through pointers with 32-bit offsets (flat real mode). */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

dosStackBytes = 512; /* measured: see README, "The DOS program" */

SECTIONS
{
  . = 0x100;
  .text : { KEEP(*(.startup)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  /* Static constructors would never run: there is no C++ runtime. */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.* .fini_array .fini_array.* .dtors .dtors.*) }
  /* The program file ends here; intro-make appends the packed intro
     (resources/intro_block.h) to it, so that DOS loads the block where .bss
     and the stack lie. The start moves it to dosIntroBlock, above 64 KB,
     before it clears anything. It may run up to dosIntroEnd: DOS's stack at
     the top of the segment takes the start's first calls. */
  dosImageEnd = .;
  dosIntroEnd = 0xFE00;
  dosIntroRoom = dosIntroEnd - dosImageEnd;

  .bss (NOLOAD) : { dosBssStart = .; *(.bss .bss.* COMMON) . = ALIGN(2); dosBssEnd = .; }

  /* The work memory, each area directly after the one before. */
  . = ALIGN(16);
  dosStackBottom = .;
  . = . + dosStackBytes;
  dosStackTop = .;
  dosVirtualScreen = .;   . = . + 64000;
  dosSavedBackground = .; . = . + 19200;
  dosPageBuffer = .;      . = . + 6400;
  dosPageBufferNext = .;  . = . + 12800;
  dosWindowStrip = .;     . = . + 6080;
  dosPageMasks = .;       . = . + 12800;
  dosGlyphStore = .;      . = . + 180224;
  dosReflectionTint = .;  . = . + 3856;
  /* The intro: its block, then its font unpacked. */
  . = ALIGN(16);
  dosIntroBlock = .;      . = . + dosIntroRoom;
  dosIntroBlockParagraph = dosIntroBlock / 16;
  dosFontResource = .;    . = . + 17679;
  dosWorkEnd = .;
  dosMemoryParagraphs = (dosWorkEnd + 15) / 16;

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.group) }
}

ASSERT(SIZEOF(.init_array) == 0, "a static constructor or destructor: make the object constexpr/constinit")
ASSERT(dosStackTop <= 0x10000, "code, data and the stack do not fit in the first 64 KB")
ASSERT(dosImageEnd + 4096 <= dosIntroEnd, "the program leaves less than 4 KB for an intro")
ASSERT(dosMemoryParagraphs <= 0x9000, "the work memory does not fit in conventional memory")
