// drawRunRows (scroller/run_rows.h) for the 386: each run one rep movsb of its
// pixels, and one of its tint pixels, with 32-bit addressing (flat real mode),
// everything in registers. A row without tint pixels and a row with them are
// two bodies of code, one after the other, entered at the one the first row
// takes, so that the loop alternates between them without a test; where no
// tint is drawn the row with tint pixels is a third body that steps over
// them, and a second copy of the plain row's body leads to it. A run takes 6
// instructions and one a pixel (11 and two a pixel with its tint pixels, 8
// and one a pixel stepping over them); a row 7 or 8 and an empty one 6 or 7,
// where the compiler's loop over memcpy calls takes about 35 a run.
// tests/dos/bytes_check.cpp holds it to the portable routine
// (src/scroller/run_rows_portable.cpp) on every kind of row.
#include "scroller/run_rows.h"

// Registers in the loop: esi the runs, ebx the row, edx the tint row, ebp the
// runs left in the row, ax the run's first pixel (al) and length (ah), ecx and
// edi the copy's; the rows left are a word on the stack (two pushes in all).
const uint8_t* drawRunRows(const uint8_t* runs, uint8_t rows, bool withTint, uint8_t* to,
                           uint8_t* tint) {
    uint32_t rowsLeft = rows;
    uint32_t first = withTint ? 1 : 0;
    asm volatile("pushl %%ebp\n\t"
                 "pushl %%ecx\n\t" // the rows left, at (%%esp)
                 "testl %%edx, %%edx\n\t"
                 "jz 1f\n\t"
                 "testb %%al, %%al\n\t"
                 "jnz 30f\n\t"
                 "jmp 20f\n\t"
                 "1:\n\t"
                 "testb %%al, %%al\n\t"
                 "jnz 12f\n\t"

                 // A row without tint pixels, then one whose tint is not drawn.
                 "10:\n\t"
                 "lodsb (%%esi), %%al\n\t"
                 "testb %%al, %%al\n\t"
                 "jz 11f\n\t"
                 "movzbl %%al, %%ebp\n\t"
                 "2:\n\t"
                 "lodsw (%%esi), %%ax\n\t" // al the first pixel, ah the length
                 "movzbl %%al, %%edi\n\t"
                 "movzbl %%ah, %%ecx\n\t"
                 "addl %%ebx, %%edi\n\t"
                 "rep movsb (%%esi), %%es:(%%edi)\n\t"
                 "decl %%ebp\n\t"
                 "jnz 2b\n\t"
                 "11:\n\t"
                 "addl $320, %%ebx\n\t"
                 "decl (%%esp)\n\t"
                 "jz 40f\n\t"
                 "12:\n\t"
                 "lodsb (%%esi), %%al\n\t"
                 "testb %%al, %%al\n\t"
                 "jz 13f\n\t"
                 "movzbl %%al, %%ebp\n\t"
                 "3:\n\t"
                 "lodsw (%%esi), %%ax\n\t"
                 "movzbl %%al, %%edi\n\t"
                 "movzbl %%ah, %%ecx\n\t"
                 "addl %%ebx, %%edi\n\t"
                 "rep movsb (%%esi), %%es:(%%edi)\n\t"
                 "movb %%ah, %%cl\n\t"   // ecx is 0 after the rep: the length
                 "addl %%ecx, %%esi\n\t" // over the tint pixels
                 "decl %%ebp\n\t"
                 "jnz 3b\n\t"
                 "13:\n\t"
                 "addl $320, %%ebx\n\t"
                 "decl (%%esp)\n\t"
                 "jnz 10b\n\t"
                 "jmp 40f\n\t"

                 // A row without tint pixels, then one with them drawn.
                 "20:\n\t"
                 "lodsb (%%esi), %%al\n\t"
                 "testb %%al, %%al\n\t"
                 "jz 21f\n\t"
                 "movzbl %%al, %%ebp\n\t"
                 "4:\n\t"
                 "lodsw (%%esi), %%ax\n\t"
                 "movzbl %%al, %%edi\n\t"
                 "movzbl %%ah, %%ecx\n\t"
                 "addl %%ebx, %%edi\n\t"
                 "rep movsb (%%esi), %%es:(%%edi)\n\t"
                 "decl %%ebp\n\t"
                 "jnz 4b\n\t"
                 "21:\n\t"
                 "addl $320, %%ebx\n\t"
                 "decl (%%esp)\n\t"
                 "jz 40f\n\t"
                 "30:\n\t"
                 "lodsb (%%esi), %%al\n\t"
                 "testb %%al, %%al\n\t"
                 "jz 31f\n\t"
                 "movzbl %%al, %%ebp\n\t"
                 "5:\n\t"
                 "lodsw (%%esi), %%ax\n\t"
                 "movzbl %%al, %%edi\n\t"
                 "movzbl %%ah, %%ecx\n\t"
                 "addl %%ebx, %%edi\n\t"
                 "rep movsb (%%esi), %%es:(%%edi)\n\t"
                 "movzbl %%al, %%edi\n\t"
                 "addl %%edx, %%edi\n\t"
                 "movb %%ah, %%cl\n\t" // ecx is 0 after the rep: the length
                 "rep movsb (%%esi), %%es:(%%edi)\n\t"
                 "decl %%ebp\n\t"
                 "jnz 5b\n\t"
                 "31:\n\t"
                 "addl $320, %%ebx\n\t"
                 "addl $320, %%edx\n\t"
                 "decl (%%esp)\n\t"
                 "jnz 20b\n\t"

                 "40:\n\t"
                 "popl %%ecx\n\t"
                 "popl %%ebp\n\t"
                 : "+S"(runs), "+b"(to), "+d"(tint), "+c"(rowsLeft), "+a"(first)
                 :
                 : "edi", "memory", "cc");
    return runs;
}
