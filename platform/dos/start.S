# Start-up code of the DOS programs: memory block, segments and stack, .bss, constructors, main
# and the exit. Relies on dos.ld for the section bounds, the data segment and the block size.

        .code16
        .section .text.start, "ax"
        .globl  _start
_start:                                 # DOS enters at PSP:0100h with CS=DS=ES=SS=PSP
        cld
        # Give back all memory past the stack, so that EXEC finds room for a child. The block
        # starts at the PSP. This runs on the stack DOS set up at the top of the 64 KB segment,
        # which the shrink leaves outside the block: this INT's return address and flags lie
        # there (DOS runs the call on a stack of its own), and an interrupt taken before SS:SP
        # move into the block a few instructions later pushes there too, into memory that no
        # program can have taken in between.
        movw    $__program_paragraphs, %bx
        movb    $0x4A, %ah
        int     $0x21
        jc      noMemory
        # Data, .bss and stack have a segment of their own (DS=ES=SS), right after the code.
        movw    %cs, %ax
        addw    $__data_paragraph, %ax
        # All 32 bits of ESP: the compiled code addresses the stack through ESP.
        cli
        movw    %ax, %ss
        movl    $__stack_top, %esp
        sti
        movw    %ax, %ds
        movw    %ax, %es
        # DOS does not clear the memory it loads a program into. The stack is cleared with the
        # rest (nothing is on it yet) up to the end of what the program may lend.
        movw    $__bss_start, %di
        movw    $__program_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        # Constructors of static objects; the compiled code calls and returns with 32 bits.
        movw    $__init_array_start, %si
1:      cmpw    $__init_array_end, %si
        jae     2f
        calll   *(%si)
        addw    $4, %si
        jmp     1b
2:      calll   main
        movb    $0x4C, %ah              # exit with main's result in AL
        int     $0x21

# DS is still the PSP's (the code's) segment at noMemory
#include "not_enough_memory.inc"

        .section .note.GNU-stack, "", @progbits
