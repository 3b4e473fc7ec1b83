# The drive and directory current when the program started, made current again before it
# returns to DOS: as the boot menu in AUTOEXEC.BAT it must leave the rest of the batch file where
# it was, not in the home directory the start-up made current. DOS calls, not command lines: they
# need no child program and no memory, so an ending because the interpreter could not be started
# gives them back too.
# Relies on the PSP's command tail (80h-FFh) being read before keepStartDirectory, and free
# afterwards: DOS uses the place as the DTA only for calls the program never makes (FCBs, find
# first). It holds "X:\DIR" ended by 00h (at most 3 + 64 bytes), or a 00h drive: nothing kept.

        .code16
        .section .text.startDirectory, "ax"
        .globl  keepStartDirectory
# void keepStartDirectory(), called as 32-bit cdecl.
keepStartDirectory:
        pushw   %ds
        pushl   %esi
        pushw   %cs
        popw    %ds
        movb    $0x19, %ah              # the current drive, 0 for A:
        int     $0x21
        addb    $'A', %al
        movb    %al, 0x80
        movw    $0x5C3A, 0x81           # ":\"
        movw    $0x83, %si
        xorb    %dl, %dl                # the current drive's directory, without its drive
        movb    $0x47, %ah
        int     $0x21
        jnc     1f
        movb    $0, 0x80
1:      popl    %esi
        popw    %ds
        retl

        .globl  giveBackStartDirectory
# void giveBackStartDirectory(), called as 32-bit cdecl.
giveBackStartDirectory:
        pushw   %ds
        pushw   %cs
        popw    %ds
        movb    0x80, %dl
        subb    $'A', %dl
        jb      1f
        movb    $0x0E, %ah              # select the drive
        int     $0x21
        movw    $0x80, %dx              # and its directory
        movb    $0x3B, %ah
        int     $0x21
1:      popw    %ds
        retl

        .section .note.GNU-stack, "", @progbits
