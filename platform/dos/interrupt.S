# One interrupt call with the general registers in and out, for interrupt.h: the register record
# is loaded and stored once, and only the INT instruction, whose vector is an immediate, is
# written for each vector the program calls. Relies on DS=ES=SS (dos.ld): the record is reached
# through BP, in SS, whatever the interrupt left in DS.

        .code16
        .section .text.callInterruptVector, "ax"
        .globl  callInterruptVector
# void callInterruptVector(uint8_t vector, CpuRegisters& r), regparm(3): the vector in AL, the
# record's address in DX. The record: AX, BX, CX, DX, SI, DI at 0-10, the carry at 12 and the
# zero flag at 13 as the interrupt returned them.
callInterruptVector:
        pushl   %ebp                    # kept whole, as DS and ES: some BIOS and DOS functions
        pushl   %ebx                    # change them
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        pushw   %dx                     # the record, for the results
        movzbw  %al, %bp                # the vector, while every other register is loaded
        movw    %dx, %bx
        movw    (%bx), %ax
        movw    4(%bx), %cx
        movw    6(%bx), %dx
        movw    8(%bx), %si
        movw    10(%bx), %di
        movw    2(%bx), %bx
        cmpw    $0x10, %bp
        je      1f
        cmpw    $0x16, %bp
        je      2f
        cmpw    $0x21, %bp
        je      3f
        cmpw    $0x2F, %bp
        je      4f
        int     $0x33                   # the last of interrupt.h's isCalledVector
        jmp     5f
1:      int     $0x10
        jmp     5f
2:      int     $0x16
        jmp     5f
3:      int     $0x21
        jmp     5f
4:      int     $0x2F
5:      popw    %bp                     # POP, MOV and SET keep the flags of the interrupt
        movw    %ax, (%bp)
        movw    %bx, 2(%bp)
        movw    %cx, 4(%bp)
        movw    %dx, 6(%bp)
        movw    %si, 8(%bp)
        movw    %di, 10(%bp)
        setc    12(%bp)
        setz    13(%bp)
        popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

        .section .note.GNU-stack, "", @progbits
