// drawRunRows (scroller/run_rows.h) for the 386: each run one rep movsb of its
// pixels, and one of its tint pixels, with 32-bit addressing (flat real mode),
// everything in registers. A row without tint pixels and a row with them are
// two bodies of code, one after the other, entered at the one the first row
// takes, so that the loop alternates between them without a test; where no
// tint is drawn the row with tint pixels is a third body that steps over
// them, with a second copy of the plain row's body before it. Counting a rep
// movsb as one instruction and one a pixel: a run takes 7 instructions (11
// with its tint pixels drawn, 9 stepping over them); a row 6, empty or not,
// and one whose tint pixels are drawn 8 (7 if empty). The compiler's loop over
// memcpy calls takes about 35 a run. tests/dos/bytes_check.cpp holds it to
// the portable routine (src/scroller/run_rows_portable.cpp) on every kind of
// row.
#include "scroller/run_rows.h"

// Registers: esi the runs, ebx the row, edx the tint row, ecx and edi the
// copy's; al the runs left in a plain row, ebp those of a row with tint pixels
// drawn (whose runs are read by lodsw: al the first pixel, ah the length, kept
// for the tint pixels), or the end of a run whose tint pixels are stepped
// over. The rows left are a doubleword on the stack: two pushes in all.

// A row without tint pixels; `run` and `end` are its labels, and at its end it
// goes on to the next row's body (below it) or leaves.
#define PLAIN_ROW(run, end)                                                                        \
    "lodsb (%%esi), %%al\n\t"                                                                      \
    "testb %%al, %%al\n\t"                                                                         \
    "jz " end "f\n\t" run ":\n\t"                                                                  \
    "movzbl (%%esi), %%edi\n\t"                                                                    \
    "movzbl 1(%%esi), %%ecx\n\t"                                                                   \
    "addl $2, %%esi\n\t"                                                                           \
    "addl %%ebx, %%edi\n\t"                                                                        \
    "rep movsb (%%esi), %%es:(%%edi)\n\t"                                                          \
    "decb %%al\n\t"                                                                                \
    "jnz " run "b\n\t" end ":\n\t"                                                                 \
    "addl $320, %%ebx\n\t"                                                                         \
    "decl (%%esp)\n\t"                                                                             \
    "jz 40f\n\t"

const uint8_t* drawRunRows(const uint8_t* runs, uint8_t rows, bool withTint, uint8_t* to,
                           uint8_t* tint) {
    uint32_t rowsLeft = rows;
    uint32_t first = withTint ? 1 : 0;
    // clang-format off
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

                 // A plain row, then one whose tint pixels are stepped over.
                 "10:\n\t"
                 PLAIN_ROW("2", "11")
                 "12:\n\t"
                 "lodsb (%%esi), %%al\n\t"
                 "testb %%al, %%al\n\t"
                 "jz 13f\n\t"
                 "3:\n\t"
                 "movzbl (%%esi), %%edi\n\t"
                 "movzbl 1(%%esi), %%ecx\n\t"
                 "addl $2, %%esi\n\t"
                 "addl %%ebx, %%edi\n\t"
                 "leal (%%esi,%%ecx,2), %%ebp\n\t" // after the tint pixels
                 "rep movsb (%%esi), %%es:(%%edi)\n\t"
                 "movl %%ebp, %%esi\n\t"
                 "decb %%al\n\t"
                 "jnz 3b\n\t"
                 "13:\n\t"
                 "addl $320, %%ebx\n\t"
                 "decl (%%esp)\n\t"
                 "jnz 10b\n\t"
                 "jmp 40f\n\t"

                 // A plain row, then one with its tint pixels drawn.
                 "20:\n\t"
                 PLAIN_ROW("4", "21")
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
    // clang-format on
    return runs;
}

#undef PLAIN_ROW
