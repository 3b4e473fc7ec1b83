# EXEC for the DOS command interpreter: INT 21h AX=4B00h with the caller's stack kept, and the
# memory DOS needs to load a program.
# Relies on CS alone, since DOS 2 returns from EXEC with every register but CS:IP changed: the
# stack pointer is kept in the code segment.

        .code16
        .section .text.dosExec, "ax"
        .globl  dosExec
# uint16_t dosExec(uint16_t programSegment, uint16_t program, const ExecParameters* parameters)
# (dos_exec.h), called as 32-bit cdecl:
# returns 0 when the child ran, else the DOS error code.
dosExec:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        movw    28(%esp), %dx           # DS:DX program name
        movw    32(%esp), %bx           # ES:BX parameter block
        movw    24(%esp), %ds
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

# void memoryToLoad(const char* program, uint32_t* freeBytes, uint32_t* neededBytes)
# (dos_exec.h), called as 32-bit cdecl; the header is read onto the stack (DS=SS).
        .globl  memoryToLoad
memoryToLoad:
        pushl   %ebx
        pushl   %esi
        movw    $0xFFFF, %bx            # more than there can be: DOS names the largest block
        movb    $0x48, %ah
        int     $0x21
        movw    16(%esp), %si
        call    storeParagraphs
        movw    12(%esp), %dx           # DS:DX the name
        movw    $0x3D00, %ax
        int     $0x21
        jc      5f
        xchgw   %ax, %bx                # BX: the handle
        subw    $12, %sp                # the header's first 12 bytes
        movw    %sp, %si
        movw    %si, %dx
        movw    $12, %cx
        movb    $0x3F, %ah
        int     $0x21
        jc      1f
        cmpw    %cx, %ax
        jne     1f
        cmpw    $0x5A4D, (%si)          # "MZ"
        jne     1f
        movw    4(%si), %ax             # pages of 512 bytes, 32 paragraphs each
        shlw    $5, %ax
        movw    2(%si), %dx             # bytes used of the last page, 0: all of it
        testw   %dx, %dx
        jz      2f
        subw    $32, %ax
        addw    $15, %dx
        shrw    $4, %dx
        addw    %dx, %ax
2:      subw    8(%si), %ax             # less the header
        addw    10(%si), %ax            # and the minimum allocation after the image
        jmp     4f
1:      movw    $0x4202, %ax            # a .COM: its length, from its end
        xorw    %cx, %cx
        xorw    %dx, %dx
        int     $0x21
        addw    $15, %ax
        adcw    $0, %dx
        shrdw   $4, %dx, %ax
4:      addw    $16, %ax                # and the PSP
        pushw   %ax
        movb    $0x3E, %ah
        int     $0x21
        popw    %ax
        addw    $12, %sp
        jmp     6f
5:      xorw    %ax, %ax
6:      xchgw   %ax, %bx
        movw    20(%esp), %si
        call    storeParagraphs
        popl    %esi
        popl    %ebx
        retl

# BX paragraphs as bytes into the dword at DS:SI.
storeParagraphs:
        movzwl  %bx, %ebx
        shll    $4, %ebx
        movl    %ebx, (%si)
        retw

# uint16_t execCommand(uint16_t programSegment, uint16_t program, const char* line, uint16_t length,
# uint16_t environment) (dos_exec.h), called as 32-bit cdecl: the tail "/C " + line + CR and the
# parameter block are built on the stack (DS=ES=SS), the FCBs are the PSP's.
        .set    kExecFrame, 144         # the tail (at most 129 bytes), the block at 130
        .set    kBlock, 130
        .globl  execCommand
execCommand:
        pushl   %esi
        pushl   %edi
        subw    $kExecFrame, %sp
        movw    %sp, %di
        movw    kExecFrame+24(%esp), %cx    # the line's length
        leaw    3(%ecx), %ax
        stosb
        movw    $0x432F, %ax            # "/C "
        stosw
        movb    $' ', %al
        stosb
        movw    kExecFrame+20(%esp), %si
        rep movsb
        movb    $'\r', %al
        stosb
        movw    %sp, %di                # the block, after the tail
        addw    $kBlock, %di
        movw    kExecFrame+28(%esp), %ax    # the environment
        stosw
        movw    %sp, %ax                # the tail
        stosw
        movw    %ds, %ax
        stosw
        movw    $0x5C, %ax              # FCB 1 and 2 in the PSP, which no interpreter reads
        stosw
        movw    %cs, %ax
        stosw
        movw    $0x6C, %ax
        stosw
        movw    %cs, %ax
        stosw
        leaw    -14(%di), %ax
        movzwl  %ax, %eax
        pushl   %eax
        pushl   kExecFrame+20(%esp)         # the program (4 bytes pushed since)
        pushl   kExecFrame+20(%esp)         # its segment (8 bytes pushed since)
        calll   dosExec
        addw    $kExecFrame+12, %sp
        popl    %edi
        popl    %esi
        retl

savedSs: .word 0
savedEsp: .long 0

        .section .note.GNU-stack, "", @progbits
