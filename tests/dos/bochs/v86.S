// A test fixture, not part of the program: a minimal virtual-8086 monitor, in
// the role of EMM386 or a Windows DOS box. Loaded by boot.S (built with
// V86_MONITOR) to 0000:8000h after the program and its PSP at 0FF0h, it
// switches to protected mode and starts the program at 0FF0:0100h in
// virtual-8086 mode (IOPL 3, hardware interrupts masked). It serves int 21h
// functions 09h and 4Ch like boot.S (text and "exit N" on port E9h, then the
// shutdown port); any other interrupt or fault is reported and ends Bochs.
    .code16
    .section .text
    .globl _start
_start:
    cli
    movb $0xff, %al
    outb %al, $0x21   // mask every IRQ at both PICs
    outb %al, $0xa1
    xorw %ax, %ax
    movw %ax, %ds
    lgdtl gdtr
    lidtl idtr
    movl %cr0, %eax
    orb $1, %al
    movl %eax, %cr0
    ljmpl $0x08, $protected

    .code32
protected:
    movw $0x10, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %fs
    movw %ax, %gs
    movw %ax, %ss
    movl $0x7000, %esp

    // Every vector to "unexpected"; int 21h through a gate the program may
    // use from virtual-8086 mode (DPL 3).
    movl $idt, %edi
    movl $256, %ecx
1:  movl $unexpected, %eax
    movl $0x8e00, %edx
    cmpl $(256 - 0x21), %ecx
    jne 2f
    movl $dos21, %eax
    movl $0xee00, %edx
2:  movw %ax, (%edi)
    movw $0x08, 2(%edi)
    andl $0xffff0000, %eax
    orl %edx, %eax    // present, 32-bit interrupt gate, DPL 0 or 3
    movl %eax, 4(%edi)
    addl $8, %edi
    loop 1b

    movw $0x18, %ax
    ltr %ax

    // Into the program: GS, FS, DS, ES, SS:ESP, EFLAGS (VM, IOPL 3), CS:EIP.
    pushl $0x0ff0
    pushl $0x0ff0
    pushl $0x0ff0
    pushl $0x0ff0
    pushl $0x0ff0
    pushl $0xfffe
    pushl $0x00023002
    pushl $0x0ff0
    pushl $0x0100
    iretl

// int 21h from the program. Stack: pushal (32 bytes), then EIP, CS, EFLAGS,
// ESP, SS, ES, DS, FS, GS of the virtual-8086 task (iretl restores them).
dos21:
    pushal
    movw $0x10, %ax // the CPU leaves DS and ES null on the way in from V86
    movw %ax, %ds
    movw %ax, %es
    movl 28(%esp), %eax
    cmpb $0x09, %ah
    je .Lprint
    cmpb $0x4c, %ah
    je .Lexit
    movl $msgUnknown, %esi
    call e9text
    jmp shutdown
.Lprint:
    movzwl 56(%esp), %esi
    shll $4, %esi
    movzwl 20(%esp), %edx
    addl %edx, %esi
1:  lodsb
    cmpb $'$', %al
    je 2f
    outb %al, $0xe9
    jmp 1b
2:  popal
    iretl
.Lexit:
    movb %al, %bl
    movl $msgExit, %esi
    call e9text
    movb %bl, %al
    aam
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

unexpected:
    movw $0x10, %ax
    movw %ax, %ds
    movl $msgUnexpected, %esi
    call e9text
shutdown:
    movl $msgShutdown, %esi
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

msgUnknown:    .asciz "\nv86: unsupported int 21h call\n"
msgUnexpected: .asciz "\nv86: unexpected interrupt or fault\n"
msgExit:       .asciz "\nexit "
msgShutdown:   .ascii "Shutdown"
               .byte 0

    .balign 8
gdt:
    .quad 0
    .byte 0xff, 0xff, 0, 0, 0, 0x9a, 0xcf, 0 // 08h: code, base 0, 4 GB
    .byte 0xff, 0xff, 0, 0, 0, 0x92, 0xcf, 0 // 10h: data, base 0, 4 GB
    .word 103                                // 18h: the TSS
    .word tss
    .byte 0, 0x89, 0, 0
gdtEnd:
gdtr:
    .word gdtEnd - gdt - 1
    .long gdt
idtr:
    .word 256 * 8 - 1
    .long idt

    .balign 4
tss:
    .long 0
    .long 0x7000 // ESP0
    .long 0x10   // SS0
    .fill 88, 1, 0
    .word 0
    .word 104    // no I/O bitmap
tssEnd:

    .balign 8
idt:
    .fill 256 * 8, 1, 0
