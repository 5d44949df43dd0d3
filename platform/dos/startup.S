// Start-up of the DOS program (INTRO.COM) and the BIOS/DOS call thunks.
//
// DOS loads the program at offset 100h of its PSP segment with CS = DS = ES =
// SS = PSP. Until the CPU check has passed, the code here uses 8086
// instructions only, and every conditional jump stays short (a far target
// would be assembled into the 386-only near form).
//
// Offsets are taken from the PSP segment: linear address = PSP x 16 + offset.
// Once flat real mode is armed, DS, ES, FS, GS and SS keep that base but get a
// 4 GB limit, so 32-bit offsets reach all conventional memory (the work
// buffers lie above 64 KB, video memory at 0xA0000 - base).

    .code16
    .section .startup, "ax", @progbits
    .globl _start
_start:
    // Enough memory? PSP word 2 is the first segment past the block DOS gave
    // us; the program, its stack and the work memory need
    // dosMemoryParagraphs paragraphs from the PSP on.
    movw %cs, %ax
    movw 2, %bx
    subw %ax, %bx
    cmpw $dosMemoryParagraphs, %bx
    jb .LnoMemory

    // Until the intro has moved, the stack is the one DOS gave: at the top of
    // the segment, above the bytes the intro may take (dos.ld, dosIntroEnd).

    // A 386 or better? FLAGS bits 12-15 stay set on an 8086/80186 and stay
    // clear on a 286 in real mode; a 386 lets them change.
    pushf
    popw %ax
    movw %ax, %cx
    andw $0x0fff, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    andw $0xf000, %ax
    cmpw $0xf000, %ax
    je .LnoCpu
    movw %cx, %ax
    orw $0xf000, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    testw $0xf000, %ax
    jz .LnoCpu
    pushw %cx
    popf

    // Real mode, not virtual-8086 (EMM386, QEMM, a Windows DOS box): the
    // machine status word's PE bit reads 0. SMSW exists from the 286 on.
    smsw %ax
    testb $1, %al
    jnz .LvirtualMode
    jmp .Lgo

.LnoMemory:
    movw $.LmsgMemory, %dx
    jmp .Lfail
.LnoCpu:
    movw $.LmsgCpu, %dx
    jmp .Lfail
.LvirtualMode:
    movw $.LmsgVirtual, %dx
.Lfail:
    movb $0x09, %ah
    int $0x21
    movw $0x4c01, %ax
    int $0x21

.LmsgCpu:
    .ascii "INTRO needs a 386 or better.\r\n$"
.LmsgVirtual:
    .ascii "INTRO cannot run in virtual 8086 mode (EMM386, QEMM, Windows): start it from plain DOS.\r\n$"
.LmsgMemory:
    .ascii "INTRO needs more free conventional memory.\r\n$"

    // From here on the CPU is a 386 in real mode.
.Lgo:
    cld
    // The packed intro appended to the program lies where .bss and the stack
    // go: all the bytes it may take move to dosIntroBlock, above 64 KB, first.
    movw %cs, %ax
    addw $dosIntroBlockParagraph, %ax
    movw %ax, %es
    movw $dosImageEnd, %si
    xorw %di, %di
    movw $dosIntroRoom, %cx
    rep movsb
    movw %cs, %ax
    movw %ax, %es

    // Our own stack, directly after the program.
    cli
    movw $dosStackTop, %sp
    sti
    movzwl %sp, %esp // code addresses the stack as (%esp): the high half must be 0

    // Zero .bss (below 64 KB, ES = DS = PSP).
    movw $dosBssStart, %di
    movw $dosBssEnd, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb

    // Linear address of offset 0.
    movw %cs, %ax
    movzwl %ax, %eax
    shll $4, %eax
    movl %eax, dosImageBase

    calll armFlatMode
    calll dosMain
1:  hlt
    jmp 1b

// Flat real mode: a brief switch to protected mode loads DS, ES, FS, GS and
// SS from a data descriptor with a 4 GB limit; back in real mode they are
// reloaded with the PSP segment, which sets their bases and keeps the limit.
// BIOS and DOS calls only reload bases, so the limits survive them; calling
// this again (after a video mode set) is cheap. Preserves every register.
    .text
    .globl armFlatMode
armFlatMode:
    pushfl
    pushl %eax
    pushl %ebx
    cli
    movl dosImageBase, %eax
    addl $flatGdt, %eax
    movl %eax, flatGdtr + 2
    lgdtl flatGdtr
    movl %cr0, %eax
    orb $1, %al
    movl %eax, %cr0
    jmp 2f
2:  movw $8, %bx
    movw %bx, %ds
    movw %bx, %es
    movw %bx, %fs
    movw %bx, %gs
    movw %bx, %ss
    andb $0xfe, %al
    movl %eax, %cr0
    jmp 3f
3:  movw %cs, %bx
    movw %bx, %ds
    movw %bx, %es
    movw %bx, %fs
    movw %bx, %gs
    movw %bx, %ss
    popl %ebx
    popl %eax
    popfl
    retl

// Interrupt thunks: void dosInt10(DosRegisters*), dosInt16, dosInt21. The
// registers go in from the structure and come back into it (flags included);
// every other register, and the segment registers, are preserved, since BIOS
// code may clobber BP, SI, DI and the high halves.
// DosRegisters: ax 0, bx 2, cx 4, dx 6, si 8, di 10, ds 12, es 14, flags 16.
.macro INTERRUPT_THUNK name, vector
    .globl \name
\name:
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    movl 44(%esp), %esi // the argument: 4 return + 32 pushal + 8 segments
    pushl %esi
    pushw 12(%esi)
    pushw 8(%esi)
    movw 0(%esi), %ax
    movw 2(%esi), %bx
    movw 4(%esi), %cx
    movw 6(%esi), %dx
    movw 10(%esi), %di
    movw 14(%esi), %es
    popw %si
    popw %ds
    int $\vector
    pushf
    pushw %ds
    pushw %si
    movw %cs, %si
    movw %si, %ds
    movl 6(%esp), %esi
    movw %ax, 0(%esi)
    movw %bx, 2(%esi)
    movw %cx, 4(%esi)
    movw %dx, 6(%esi)
    movw %di, 10(%esi)
    movw %es, 14(%esi)
    popw 8(%esi)
    popw 12(%esi)
    popw 16(%esi)
    popl %esi
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
    retl
.endm

    INTERRUPT_THUNK dosInt10, 0x10
    INTERRUPT_THUNK dosInt16, 0x16
    INTERRUPT_THUNK dosInt21, 0x21

    .data
    .balign 8
flatGdt:
    .quad 0
    // Base 0, limit 0xFFFFF in 4 KB units, present, ring 0, writable data,
    // 16-bit (B = 0, so the stack stays SP-sized for BIOS code).
    .byte 0xff, 0xff, 0x00, 0x00, 0x00, 0x92, 0x8f, 0x00
flatGdtr:
    .word 15
    .long 0

    .bss
    .balign 4
    .globl dosImageBase
dosImageBase:
    .long 0
