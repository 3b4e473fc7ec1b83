# EXEC for the DOS command interpreter: INT 21h AX=4B00h with the caller's stack kept.
# Relies on CS alone, since DOS 2 returns from EXEC with every register but CS:IP changed: the
# stack pointer is kept in the code segment.

        .code16
        .section .text.dosExec, "ax"
        .globl  dosExec
# uint16_t dosExec(const char* program, const ExecParameters* parameters) (dos_exec.h), called
# as 32-bit cdecl:
# returns 0 when the child ran, else the DOS error code.
dosExec:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        movw    24(%esp), %dx           # DS:DX program name
        movw    28(%esp), %bx           # ES:BX parameter block
        movw    %ss, %cs:savedSs
        movl    %esp, %cs:savedEsp
        movw    $0x4B00, %ax
        int     $0x21
        cli
        movw    %cs:savedSs, %ss
        movl    %cs:savedEsp, %esp
        sti
        popw    %es
        popw    %ds
        jc      1f                      # mov and pop keep the flags of the call
        xorw    %ax, %ax
1:      movzwl  %ax, %eax
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

savedSs: .word 0
savedEsp: .long 0

        .section .note.GNU-stack, "", @progbits
