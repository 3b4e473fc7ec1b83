# DOS citizenship of the program: Ctrl+Break and Ctrl+C are ignored, and a critical disk error
# (no disk, write-protected disk) fails the DOS call instead of asking "Abort, Retry, Fail?".
# Relies on DOS 3.1 or later for the Fail answer; DOS puts both vectors back from the PSP when
# the program ends, so they are not restored here. The keyboard intercept of a switch (INT 15h) is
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
# COPY of that moment. The BIOS hands each scan code it reads from the keyboard to INT 15h AH=4Fh
# (the keyboard intercept) before it acts on it, and the hook takes both keys there, so neither a
# 03h in the key buffer nor a BIOS break (INT 1Bh) ever happens. The hook judges the very byte the
# BIOS read: in QEMU a second read of port 60h already gives the next byte of a key that sends
# several (Ctrl+Pause: E0 46 E0 C6), so an INT 09h handler that reads it first may see another
# byte than the BIOS does.
# void holdBreakKeys(), void releaseBreakKeys(), called as 32-bit cdecl; holding twice, or
# releasing what is not held, does nothing.
        .globl  holdBreakKeys
holdBreakKeys:
        cmpw    $0, %cs:previousIntercept+2 # a vector's segment is never 0: 0 means not held
        jne     1f
        pushw   %es
        pushl   %ebx
        movw    $0x3515, %ax            # ES:BX = INT 15h as it is
        int     $0x21
        movw    %bx, %cs:previousIntercept
        movw    %es, %cs:previousIntercept+2
        popl    %ebx
        popw    %es
        pushw   %ds
        pushw   %cs
        popw    %ds
        movw    $interceptBreakKeys, %dx
        movw    $0x2515, %ax
        int     $0x21
        popw    %ds
1:      retl

        .globl  releaseBreakKeys
releaseBreakKeys:
        cmpw    $0, %cs:previousIntercept+2
        je      1f
        pushw   %ds
        ldsw    %cs:previousIntercept, %dx
        movw    $0x2515, %ax
        int     $0x21
        popw    %ds
        movw    $0, %cs:previousIntercept+2
1:      retl

# INT 15h. AH=4Fh, CF set: AL is the scan code the BIOS read; a clear CF on return takes the key.
# Both the press and the release are taken: a BIOS may act on either (SeaBIOS breaks on the
# release of Ctrl+Break). Every other call, and every other key, goes on as it came.
interceptBreakKeys:
        cmpb    $0x4F, %ah
        jne     2f
        pushw   %ds
        pushw   %ax
        andb    $0x7F, %al              # pressed or released
        cmpb    $0x2E, %al              # C
        je      1f
        cmpb    $0x46, %al              # Break (Ctrl+Pause sends E0 46) or Scroll Lock
        jne     3f
1:      xorw    %ax, %ax
        movw    %ax, %ds
        testb   $0x04, 0x417            # BIOS shift flags: Ctrl held
        jz      3f
        popw    %ax
        popw    %ds
        pushw   %bp                     # taken: CF cleared in the flags IRET gives back
        movw    %sp, %bp
        andb    $0xFE, 6(%bp)
        popw    %bp
        iret
3:      popw    %ax
        popw    %ds
2:      ljmpw   *%cs:previousIntercept

previousIntercept:
        .word   0, 0

        .section .note.GNU-stack, "", @progbits
