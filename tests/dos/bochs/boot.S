// A test fixture, not part of the program: a floppy boot sector that stands in
// for DOS under Bochs, which has none. It loads the .COM that follows it on
// the disk (sectors 2-129, 64 KB) to 0FF0:0100h, builds a PSP with the top of
// conventional memory in word 2 and an empty command line, and provides the
// two DOS calls the program makes: int 21h function 09h (the text goes to
// Bochs's port E9h console) and function 4Ch, which writes "exit N" there and
// powers Bochs off through its shutdown port (8900h).
//
// PSP_TOP is the segment written to PSP word 2 (conventional memory's end,
// 9FC0h; a test may lower it to see the program refuse to start). With
// V86_MONITOR defined it also loads v86.S from sectors 130-137 and passes
// control to it instead, which runs the program in virtual-8086 mode.
    .code16
    .section .text
    .globl _start
_start:
    cli
    xorw %ax, %ax
    movw %ax, %ds
    movw %ax, %ss
    movw $0x7c00, %sp
    sti
    cld
    movb %dl, drive

    // Sectors 2-129 (LBA 1-128) to 0FF0:0100h = linear 10000h.
    movw $0x1000, %ax
    movw $1, %si
    movw $129, %di
    call readSectors
#ifdef V86_MONITOR
    // The virtual-8086 monitor (v86.S): sectors 130-137 to 0000:8000h.
    movw $0x0800, %ax
    movw $129, %si
    movw $137, %di
    call readSectors
#endif

    // PSP at 0FF0:0000h: int 20h, the top of memory, an empty command line.
    movw $0x0ff0, %ax
    movw %ax, %es
    xorw %di, %di
    xorw %ax, %ax
    movw $128, %cx
    rep stosw
    movw $0x20cd, %es:0
    movw $PSP_TOP, %es:2
    movb $0x0d, %es:0x81

    // int 21h and int 20h come here.
    movw $dos21, 0x21 * 4
    movw $0, 0x21 * 4 + 2
    movw $dos20, 0x20 * 4
    movw $0, 0x20 * 4 + 2

#ifdef V86_MONITOR
    ljmp $0, $0x8000
#else
    movw $0x0ff0, %ax
    movw %ax, %ds
    movw %ax, %es
    cli
    movw %ax, %ss
    movw $0xfffe, %sp
    sti
    pushw $0
    ljmp $0x0ff0, $0x0100
#endif

// Sectors LBA SI up to DI (exclusive) to AX:0000h on, one at a time
// (1.44 MB: 18 sectors a track, 2 heads).
readSectors:
    movw %ax, %es
    xorw %bx, %bx
.Lread:
    movw %si, %ax
    xorw %dx, %dx
    movw $18, %cx
    divw %cx          // AX = track (cylinder x 2 + head), DX = sector - 1
    movb %dl, %cl
    incb %cl          // sector
    movb %al, %dh
    andb $1, %dh      // head
    shrw $1, %ax
    movb %al, %ch     // cylinder
    movb drive, %dl
    movw $0x0201, %ax
    int $0x13
    jc .Lreadfail
    movw %es, %ax
    addw $0x20, %ax   // next 512 bytes
    movw %ax, %es
    incw %si
    cmpw %di, %si
    jb .Lread
    ret

.Lreadfail:
    movw $msgRead, %si
    call e9text
    jmp shutdown

dos21:
    cmpb $0x09, %ah
    je .Lprint
    cmpb $0x4c, %ah
    je .Lexit
    pushw %cs
    popw %ds
    movw $msgUnknown, %si
    call e9text
    jmp shutdown
.Lprint:
    pushw %si
    movw %dx, %si
1:  lodsb
    cmpb $'$', %al
    je 2f
    outb %al, $0xe9
    jmp 1b
2:  popw %si
    iret
.Lexit:
    pushw %cs
    popw %ds
    movb %al, %bl
    movw $msgExit, %si
    call e9text
    movb %bl, %al
    aam               // AH = tens, AL = ones (codes below 100)
    xchgb %al, %ah
    testb %al, %al
    jz 3f
    addb $'0', %al
    outb %al, $0xe9
3:  movb %ah, %al
    addb $'0', %al
    outb %al, $0xe9
    movb $'\n', %al
    outb %al, $0xe9
    jmp shutdown
dos20:
    pushw %cs
    popw %ds
    movw $msgExit0, %si
    call e9text
shutdown:
    pushw %cs
    popw %ds
    movw $msgShutdown, %si
    movw $0x8900, %dx
1:  lodsb
    outb %al, %dx
    testb %al, %al
    jnz 1b
    cli
2:  hlt
    jmp 2b

e9text:
    lodsb
    testb %al, %al
    jz 1f
    outb %al, $0xe9
    jmp e9text
1:  ret

msgRead:     .asciz "\nboot: disk read failed\n"
msgUnknown:  .asciz "\nboot: unsupported int 21h call\n"
msgExit:     .asciz "\nexit "
msgExit0:    .asciz "\nexit 0\n"
msgShutdown: .ascii "Shutdown"
             .byte 0
drive:       .byte 0

    .org 510
    .byte 0x55, 0xaa
