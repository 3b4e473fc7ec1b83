# DOS citizenship of the program: Ctrl+Break and Ctrl+C are ignored, and a critical disk error
# (no disk, write-protected disk) fails the DOS call instead of asking "Abort, Retry, Fail?".
# Relies on DOS 3.1 or later for the Fail answer; DOS puts both vectors back from the PSP when
# the program ends, so they are not restored here. The keyboard filter of a switch (INT 09h) is
# not in the PSP: the program releases it before it ends.

        .code16
        .section .text.breakHandlers, "ax"
        .globl  installBreakHandlers
# void installBreakHandlers(), called as 32-bit cdecl.
installBreakHandlers:
        pushw   %ds                     # the vectors are set from DS:DX, the handlers are in CS
        pushw   %cs
        popw    %ds
        movw    $0x2523, %ax            # INT 23h: Ctrl+Break, Ctrl+C
        movw    $ignoreBreak, %dx
        int     $0x21
        movw    $0x2524, %ax            # INT 24h: critical error
        movw    $failCriticalError, %dx
        int     $0x21
        popw    %ds
        retl

# IRET tells DOS to go on with the interrupted call: a switch cannot be cut off halfway.
ignoreBreak:
        iret

# AL=3 (Fail): the call returns an error, and the failing step goes to the error trap in force.
failCriticalError:
        movb    $3, %al
        iret

# While a switch runs, Ctrl+C and Ctrl+Break must not reach the child COMMAND.COM: it would stop the
# COPY of that moment. The keys are taken off the keyboard before the BIOS sees them, so neither a
# 03h in the key buffer nor a BIOS break (INT 1Bh) ever happens. Every other key goes on to the
# previous INT 09h handler.
# void holdBreakKeys(), void releaseBreakKeys(), called as 32-bit cdecl; holding twice, or
# releasing what is not held, does nothing.
        .globl  holdBreakKeys
holdBreakKeys:
        cmpw    $0, %cs:previousKeyboard+2  # a vector's segment is never 0: 0 means not held
        jne     1f
        pushw   %es
        pushl   %ebx
        movw    $0x3509, %ax            # ES:BX = INT 09h as it is
        int     $0x21
        movw    %bx, %cs:previousKeyboard
        movw    %es, %cs:previousKeyboard+2
        popl    %ebx
        popw    %es
        pushw   %ds
        pushw   %cs
        popw    %ds
        movw    $filterBreakKeys, %dx
        movw    $0x2509, %ax
        int     $0x21
        popw    %ds
1:      retl

        .globl  releaseBreakKeys
releaseBreakKeys:
        cmpw    $0, %cs:previousKeyboard+2
        je      1f
        pushw   %ds
        ldsw    %cs:previousKeyboard, %dx
        movw    $0x2509, %ax
        int     $0x21
        popw    %ds
        movw    $0, %cs:previousKeyboard+2
1:      retl

# IRQ 1. The scan code read here stays in the controller for the BIOS when the key goes on.
filterBreakKeys:
        pushw   %ax
        inb     $0x60, %al
        cmpb    $0x2E, %al              # C pressed
        je      1f
        cmpb    $0x46, %al              # Break (Ctrl+Pause sends E0 46) or Scroll Lock pressed
        jne     2f
1:      pushw   %ds
        xorw    %ax, %ax
        movw    %ax, %ds
        testb   $0x04, 0x417            # BIOS shift flags: Ctrl held
        popw    %ds
        jz      2f
        inb     $0x61, %al              # the key is taken: acknowledge it to the keyboard (an XT
        orb     $0x80, %al              # waits for this pulse) and end the interrupt
        outb    %al, $0x61
        andb    $0x7F, %al
        outb    %al, $0x61
        movb    $0x20, %al
        outb    %al, $0x20
        popw    %ax
        iret
2:      popw    %ax
        ljmpw   *%cs:previousKeyboard

previousKeyboard:
        .word   0, 0

        .section .note.GNU-stack, "", @progbits
