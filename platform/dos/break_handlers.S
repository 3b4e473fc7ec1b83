# DOS citizenship of the program: Ctrl+Break and Ctrl+C are ignored, and a critical disk error
# (no disk, write-protected disk) fails the DOS call instead of asking "Abort, Retry, Fail?".
# Relies on DOS 3.1 or later for the Fail answer; DOS puts both vectors back from the PSP when
# the program ends, so they are not restored here.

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

        .section .note.GNU-stack, "", @progbits
