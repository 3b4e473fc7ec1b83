# PCHECK.COM, the image of the packing tests: prints how it was started (registers, flags,
# stack, the word at SS:SP, segments, its memory block) and a checksum of its own bytes, whose
# count the test writes into the word at 0102h after appending bytes of its case. Run packed and
# unpacked, the lines must agree; the checksum must be the one the test computed.

        .code16
        .section .text.start, "ax"
        .globl  _start
_start:
        jmp     start
imageLength:
        .word   0
start:
        pushfw
        pushw   %ax
        pushw   %bx
        pushw   %cx
        pushw   %dx
        pushw   %si
        pushw   %di
        pushw   %bp
        movw    %sp, %bp
        cld
        movw    $names, %si
        movw    $12, %di                # the registers as pushed: AX at 12(%bp) .. BP at 0(%bp)
1:      movw    (%bp,%di), %ax
        call    field
        subw    $2, %di
        jnc     1b
        movw    14(%bp), %ax            # flags
        call    field
        leaw    16(%bp), %ax            # SP at entry
        call    field
        movw    16(%bp), %ax            # the word at SS:SP
        call    field
        movw    %cs, %bx
        movw    %ds, %ax
        subw    %bx, %ax
        call    field
        movw    %es, %ax
        subw    %bx, %ax
        call    field
        movw    %ss, %ax
        subw    %bx, %ax
        call    field
        movw    0x2, %ax                # paragraphs from the PSP to the top of the block
        subw    %bx, %ax
        call    field

        # Two running sums of the bytes from 100h: DX of the bytes, DI of the sums.
        movw    $0x100, %bx
        movw    imageLength, %cx
        xorw    %dx, %dx
        xorw    %di, %di
2:      jcxz    3f
        movb    (%bx), %al
        xorb    %ah, %ah
        addw    %ax, %dx
        addw    %dx, %di
        incw    %bx
        decw    %cx
        jmp     2b
3:      movw    %di, %ax
        call    field
        movw    %dx, %ax
        call    hex
        call    lineEnd
        movw    $0x4C00, %ax
        int     $0x21

# field: the next name of `names` (at SI, up to its '='), AX in hex and a space.
field:
        pushw   %ax
        pushw   %dx
4:      lodsb
        movb    %al, %dl
        call    char
        cmpb    $'=', %dl
        jne     4b
        popw    %dx
        popw    %ax
        call    hex
        pushw   %dx
        movb    $' ', %dl
        call    char
        popw    %dx
        ret

#include "tests/dos/print_hex.inc"

names:
        .ascii  "AX=BX=CX=DX=SI=DI=BP=FL=SP=TOP=DS=ES=SS=MEM=SUM="

        .section .note.GNU-stack, "", @progbits
