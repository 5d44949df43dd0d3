// drawRunRows (scroller/run_rows.h) for the 386: each run one rep movsb of its
// pixels, and one of its tint pixels, with 32-bit addressing (flat real mode).
// About 7 instructions a run and one a pixel, where the compiler's loop over
// memcpy calls takes about 35 a run. tests/dos/bytes_check.cpp holds it to the
// portable routine (src/scroller/run_rows_portable.cpp) on every kind of row.
#include "scroller/run_rows.h"

const uint8_t* drawRunRows(const uint8_t* runs, uint8_t rows, bool withTint, uint8_t* to,
                           uint8_t* tint) {
    uint32_t rowsLeft = rows;
    uint32_t tinted = withTint ? 1 : 0; // this row has tint pixels
    uint32_t runsLeft = 0;
    uint32_t length = 0;
    asm volatile("1:\n\t" // a row: its runs, then the row below
                 "movzbl (%%esi), %%ecx\n\t"
                 "incl %%esi\n\t"
                 "testl %%ecx, %%ecx\n\t"
                 "jz 5f\n\t"
                 "movl %%ecx, %[runsLeft]\n\t"
                 "cmpl $0, %[tinted]\n\t"
                 "jne 3f\n\t"
                 "2:\n\t" // a run of a row without tint pixels
                 "movzbl (%%esi), %%edi\n\t"
                 "movzbl 1(%%esi), %%ecx\n\t"
                 "addl $2, %%esi\n\t"
                 "addl %%ebx, %%edi\n\t"
                 "rep movsb (%%esi), %%es:(%%edi)\n\t"
                 "decl %[runsLeft]\n\t"
                 "jnz 2b\n\t"
                 "jmp 5f\n\t"
                 "3:\n\t" // a run with tint pixels
                 "movzbl (%%esi), %%eax\n\t"
                 "movzbl 1(%%esi), %%ecx\n\t"
                 "addl $2, %%esi\n\t"
                 "leal (%%ebx,%%eax), %%edi\n\t"
                 "movl %%ecx, %[length]\n\t"
                 "rep movsb (%%esi), %%es:(%%edi)\n\t"
                 "movl %[length], %%ecx\n\t"
                 "testl %%edx, %%edx\n\t"
                 "jz 4f\n\t"
                 "leal (%%edx,%%eax), %%edi\n\t"
                 "rep movsb (%%esi), %%es:(%%edi)\n\t"
                 "decl %[runsLeft]\n\t"
                 "jnz 3b\n\t"
                 "jmp 5f\n\t"
                 "4:\n\t" // no tint drawn: over the tint pixels
                 "addl %%ecx, %%esi\n\t"
                 "decl %[runsLeft]\n\t"
                 "jnz 3b\n\t"
                 "5:\n\t" // the row's end: the next tint row after a row with tint pixels
                 "cmpl $0, %[tinted]\n\t"
                 "je 6f\n\t"
                 "testl %%edx, %%edx\n\t"
                 "jz 6f\n\t"
                 "addl $320, %%edx\n\t"
                 "6:\n\t"
                 "xorl $1, %[tinted]\n\t"
                 "addl $320, %%ebx\n\t"
                 "decl %[rowsLeft]\n\t"
                 "jnz 1b\n\t"
                 : "+S"(runs), "+b"(to), "+d"(tint), [rowsLeft] "+m"(rowsLeft),
                   [tinted] "+m"(tinted), [runsLeft] "+m"(runsLeft), [length] "+m"(length)
                 :
                 : "eax", "ecx", "edi", "memory", "cc");
    return runs;
}
