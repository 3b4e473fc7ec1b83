# DOS calls of DosFiles (dos_probes.h): the room on a drive, without asking DOS to touch a second
# letter of a floppy drive, whether a file could be written, and one call with its registers. Relies on DriveSpace's layout:
# freeBytes at 0, clusterBytes at 4, sameAs at 8 (checked in dos_files.cpp), and on DS=ES=SS.

        .code16
        .section .text.driveRoom, "ax"
        .globl  driveRoom
# uint16_t driveRoom(uint16_t letter, DriveSpace* space), called as 32-bit cdecl.
driveRoom:
        pushl   %ebx
        pushl   %edi
        movw    16(%esp), %di
        xorl    %eax, %eax              # the record cleared; one byte a cluster
        movl    %eax, (%di)
        incw    %ax
        movl    %eax, 4(%di)
        movb    %ah, 8(%di)
        movb    12(%esp), %bl           # the letter, upper-cased, as the drive number
        andb    $0xDF, %bl
        subb    $'A'-1, %bl
        jbe     4f
        cmpb    $26, %bl
        ja      4f
        movw    $0x440E, %ax            # AL: the letter in use for its unit, 0 when it has one
        int     $0x21
        jc      1f                      # no map (a network drive, DOSBox): the room tells
        testb   %al, %al
        jz      1f
        cmpb    %bl, %al
        je      1f
        addb    $'A'-1, %al
        movb    %al, 8(%di)
        jmp     2f
1:      movb    %bl, %dl
        pushw   %dx
        pushw   %ds                     # (DS:BX the media byte)
        movb    $0x1C, %ah              # the disk looked at first, its FAT not counted through:
        int     $0x21                   # without its disk FreeDOS's AH=36h reports a bad FAT
        popw    %ds                     # cluster by cluster instead of failing
        popw    %dx
        cmpb    $0xFF, %al
        je      3f
        movb    $0x36, %ah              # AX sectors a cluster, BX free clusters, CX sector bytes
        int     $0x21
        cmpw    $0xFFFF, %ax
        je      3f
        movzwl  %ax, %eax
        movzwl  %cx, %ecx
        imull   %ecx, %eax
        movl    %eax, 4(%di)
        movzwl  %bx, %ebx
        imull   %ebx, %eax
        movl    %eax, (%di)
2:      xorw    %ax, %ax
        jmp     5f
3:      pushw   %ds                     # a drive without its disk answers as one not there:
        pushw   %es                     # what DOS told the critical-error handler says which
        pushl   %ebp                    # (AH=59h may change DS, ES, BP, SI and DI)
        pushl   %esi
        xorw    %bx, %bx
        movb    $0x59, %ah
        int     $0x21
        popl    %esi
        popl    %ebp
        popw    %es
        popw    %ds
        cmpw    $0x13, %ax              # write protect ... general failure
        jb      4f
        cmpw    $0x1F, %ax
        jbe     5f
4:      movw    $0x0F, %ax              # no such drive
5:      movzwl  %ax, %eax
        popl    %edi
        popl    %ebx
        retl

        .section .text.probeWritable, "ax"
        .globl  probeWritable
# uint16_t probeWritable(const char* path, char* scratch), called as 32-bit cdecl.
probeWritable:
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movw    16(%esp), %dx
        movw    $0x3D01, %ax            # nothing is cut; a read-only file says so here
        int     $0x21
        movb    $0x5B, %cl              # not there: its stand-in is made, not deleted
        jnc     1f
        cmpw    $2, %ax                 # only a file that is not there yet may fail here
        je      2f
        jmp     9f
1:      xchgw   %ax, %bx
        movb    $0x3E, %ah
        int     $0x21
        movb    $0x5A, %cl              # there: a file DOS names itself, made and deleted
2:      movw    16(%esp), %si           # the path to `scratch`, cut after its last \ or :
        movw    20(%esp), %di
        movw    %di, %bx
3:      lodsb
        stosb
        cmpb    $0x5C, %al
        je      4f
        cmpb    $':', %al
        jne     5f
4:      movw    %di, %bx
5:      testb   %al, %al
        jnz     3b
        movb    %cl, %ah
        movw    %cx, %si                # (INT 21h keeps SI)
        cmpb    $0x5B, %ah
        jne     6f
        movb    $'$', -2(%di)           # the stand-in: the name with $ for its last character
        jmp     7f
6:      movb    $0, (%bx)
7:      movw    20(%esp), %dx
        xorw    %cx, %cx
        int     $0x21                   # opening writes nothing to the disk; making a file does
        jc      8f
        xchgw   %ax, %bx
        movb    $0x3E, %ah
        int     $0x21
        movw    $0xFFFF, %ax
        xchgw   %si, %cx
        cmpb    $0x5B, %cl
        je      9f
        movw    20(%esp), %dx
        movb    $0x41, %ah
        int     $0x21
        jc      9f
        xorw    %ax, %ax
        jmp     9f
8:      cmpw    $0x50, %ax              # a stand-in that is there (a power cut's) holds an
        je      0f                      # entry: left as it is
        movb    $0x80, %ah              # the error came at making a file
        jmp     9f
0:      xorw    %ax, %ax
9:      movzwl  %ax, %eax
        popl    %edi
        popl    %esi
        popl    %ebx
        retl

        .section .text.fileCall, "ax"
        .globl  fileCall
# uint32_t fileCall(uint16_t function, uint16_t bx, uint16_t cx, const void* dx, const void* di),
# regparm(3): function in EAX, bx in EDX, cx in ECX, dx and di on the stack. The file functions
# keep DS, ES and BP.
fileCall:
        pushl   %ebx
        pushl   %edi
        movw    %dx, %bx
        movw    12(%esp), %dx
        movw    16(%esp), %di
        int     $0x21
        sbbl    %ecx, %ecx              # the carry in the high word
        movzwl  %ax, %eax
        andl    $0x10000, %ecx
        orl     %ecx, %eax
        popl    %edi
        popl    %ebx
        retl

        .section .note.GNU-stack, "", @progbits
