# LAUNCH.COM, a helper of the packing tests and of tools/bench_dos.sh: runs a program with a
# given amount of free memory left and prints its exit code and the BIOS timer ticks (55 ms)
# from its start to its end: "exit XXXX ticks XXXX" in hex (INT 21h AH=4Dh, then the ticks).
# usage: LAUNCH.COM PARAGRAPHS PROGRAM [ARGUMENTS]   (PARAGRAPHS in hex; 0: all memory)
# PARAGRAPHS less the child's environment and the memory control blocks is what the child
# gets; the test measures that difference once and allows for it.

        .code16
        .section .text.start, "ax"
        .globl  _start
_start:
        cld
        movw    $programEnd+256, %sp
        movw    %sp, %bx                # keep only the program and its stack
        movb    $4, %cl
        shrw    %cl, %bx
        incw    %bx
        movb    $0x4A, %ah
        int     $0x21

        movw    $0x81, %si
        call    skipSpaces
        xorw    %bp, %bp                # BP: the paragraphs to leave
1:      lodsb
        subb    $'0', %al
        cmpb    $9, %al
        jbe     2f
        subb    $'A'-'0'-10, %al
        cmpb    $10, %al
        jb      3f
        cmpb    $15, %al
        ja      3f
2:      cbw
        movb    $4, %cl
        shlw    %cl, %bp
        orw     %ax, %bp
        jmp     1b
3:      decw    %si
        call    skipSpaces
        movw    %si, %dx                # DS:DX the program's name, ended by a 0 below
4:      lodsb
        cmpb    $' ', %al
        je      5f
        cmpb    $'\r', %al
        jne     4b
5:      movb    $0, -1(%si)
        movw    $tail+1, %di            # the rest, from the space before it, is the child's tail
        movb    %al, (%di)
        cmpb    $'\r', %al
        je      7f
        incw    %di
6:      lodsb
        stosb
        cmpb    $'\r', %al
        jne     6b
        decw    %di
7:      movw    %di, %ax
        subw    $tail+1, %ax
        movb    %al, tail

        testw   %bp, %bp
        jz      8f
        movw    $0xFFFF, %bx            # fails, and names the largest free block in BX
        movb    $0x48, %ah
        int     $0x21
        subw    %bp, %bx
        jbe     8f
        decw    %bx                     # the taken block's own control block
        movb    $0x48, %ah
        int     $0x21

8:      movw    %cs, tailSegment
        movw    %cs, fcb1Segment
        movw    %cs, fcb2Segment
        movw    %sp, savedSp
        call    ticks
        movw    %ax, startTicks
        pushw   %cs
        popw    %es
        movw    $execBlock, %bx
        movw    $0x4B00, %ax
        int     $0x21
        cli                             # DOS 2 loses every register but CS:IP here
        movw    %cs, %bx
        movw    %bx, %ss
        movw    %cs:savedSp, %sp
        sti
        movw    %bx, %ds
        movw    %bx, %es
        jnc     9f
        pushw   %ax
        movw    $failedText, %si
        call    text
        popw    %ax
        call    hex
        movw    $0x4C01, %ax
        int     $0x21

9:      call    ticks
        subw    startTicks, %ax
        pushw   %ax
        movb    $0x4D, %ah              # AL: the child's exit code
        int     $0x21
        pushw   %ax
        movw    $exitText, %si
        call    text
        popw    %ax                     # AH 0: it ended normally
        call    hex
        movw    $ticksText, %si
        call    text
        popw    %ax
        call    hex
        call    lineEnd
        movw    $0x4C00, %ax
        int     $0x21

# ticks: AX = the low word of the BIOS timer count at 0040:006Ch.
ticks:
        pushw   %ds
        movw    $0x40, %ax
        movw    %ax, %ds
        movw    0x6C, %ax
        popw    %ds
        ret

skipSpaces:
        lodsb
        cmpb    $' ', %al
        je      skipSpaces
        decw    %si
        ret

# text: the 0-ended text at SI.
text:
        lodsb
        testb   %al, %al
        jz      1f
        movb    %al, %dl
        call    char
        jmp     text
1:      ret

#include "tests/dos/print_hex.inc"

failedText:     .asciz  "exec failed "
exitText:       .asciz  "exit "
ticksText:      .asciz  " ticks "
execBlock:      .word   0               # the environment: a copy of this one
                .word   tail
tailSegment:    .word   0
                .word   0x5C
fcb1Segment:    .word   0
                .word   0x6C
fcb2Segment:    .word   0
savedSp:        .word   0
startTicks:     .word   0
tail:           .space  128
programEnd:

        .section .note.GNU-stack, "", @progbits
