# Unpacking stub of the packed SYSSWAP.COM: the file starts with this code at 100h, followed by
# the packed image (format in tools/pack/lz_format.h). It checks that the memory block DOS gave
# holds the unpacked image, the moved decoder with the packed data, and a stack of its own;
# moves the decoder and the data above both the image and the file; decodes the image to 100h;
# and enters it with the registers, flags, stack and word at SS:SP that DOS gave the file.
# Relies on sysswap-pack to fill in the table at the end, and on DOS's .COM start: CS=DS=ES=SS
# at the PSP, the top of the block in the PSP's word at 0002h.

        .code16
        # Everything here runs on an 8086 too: the processor is checked before anything else.
        .arch   i8086,jumps
        .section .text, "ax"
        .globl  _start
_start:
        # The program uses 32-bit registers: an older processor gets told, not a crash. FLAGS
        # bits 12-15 tell them apart: an 8086 or 80186 keeps them all set whatever is loaded
        # into FLAGS, a 286 in real mode keeps them all clear, and only a 386 or later takes a
        # 1 into bit 14 (NT) or 12-13 (IOPL) from POPF. (No emulator here has an 8086 or a 286:
        # the 386 path runs in every DOS test, the older paths are plain reasoning.) DOS's stack
        # holds what is pushed; AX and FLAGS are given back before they are saved below.
        pushfw
        pushw   %ax
        pushfw
        popw    %ax
        andb    $0x0F, %ah              # bits 12-15 clear: an 8086 sets them again
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        cmpb    $0xF0, %ah
        jae     oldProcessor
        orb     $0xF0, %ah              # bits 12-15 set: a 286 clears them again
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        testb   $0xF0, %ah
        jz      oldProcessor
        popw    %ax
        popfw
        # Saved where the move takes them along; the image will overwrite this file's place.
        movw    %ax, savedAx
        movw    %bx, savedBx
        movw    %cx, savedCx
        movw    %dx, savedDx
        movw    %si, savedSi
        movw    %di, savedDi
        movw    %bp, savedBp
        movw    %sp, savedSp
        pushfw
        popw    savedFlags
        movw    %sp, %bx
        pushw   (%bx)                   # DOS leaves a 0 there, a return to the PSP's INT 20h
        popw    savedTop

        movw    %cs, %ax
        addw    needParagraphs, %ax
        jc      noMemory
        cmpw    0x2, %ax                # the PSP's word at 0002h: the segment past the block
        ja      noMemory

        # From here on the stack is the stub's own, above everything moved: the move may cover
        # the stack DOS set up, and an interrupt must not write into moved bytes.
        movw    %cs, %ax
        addw    stackParagraphs, %ax
        movw    stackBytes, %cx
        cli
        movw    %ax, %ss
        movw    %cx, %sp
        sti
        movw    %cs, %ax
        addw    highParagraphs, %ax
        movw    %ax, %es
        # Backwards: the place moved to lies above the place moved from, and may overlap it.
        movw    blockLength, %cx
        movw    %cx, %di
        decw    %di
        leaw    blockStart(%di), %si
        std
        rep movsb
        cld
        pushw   %es
        xorw    %ax, %ax
        pushw   %ax
        lretw                             # to blockStart at its new place, offset 0

oldProcessor:
        movw    $oldProcessorText, %dx
        jmp     endWithText

oldProcessorText:
        .ascii  "SysSWAP needs a 386 or later processor.\r\n$"

#include "../not_enough_memory.inc"

# Moved with the packed data to a segment of its own: offsets below are from blockStart.
blockStart:
        movw    %cs, %ax
        movw    %ax, %ds                # DS:SI the packed data
        subw    highParagraphs-blockStart, %ax
        movw    %ax, %es                # ES:DI the image, at the PSP's offset 100h
        movw    $streamStart-blockStart, %si
        movw    $0x100, %di
        movb    $0x80, %dl              # DL: flag bits left, above a marker bit; none yet
afterMatch:
        cmpw    imageEnd-blockStart, %di
        jae     done
        call    getBit
        jc      newOffset               # 1: a match with a new offset
        call    getNumber               # 0: a literal run
        rep movsb
        cmpw    imageEnd-blockStart, %di
        jae     done
        call    getBit
        jc      matchLength             # 1: a match with the last offset again
newOffset:
        call    getNumber               # high byte + 1, then the low byte raw
        movb    %cl, %ah
        decb    %ah
        lodsb
        incw    %ax
        xchgw   %ax, %bp                # BP: the offset back, kept for a repeat
matchLength:
        call    getNumber
        incw    %cx
        pushw   %si
        pushw   %ds
        pushw   %es
        popw    %ds
        movw    %di, %si
        subw    %bp, %si
        rep movsb                       # byte by byte: the source may overlap what it writes
        popw    %ds
        popw    %si
        jmp     afterMatch

# getNumber: CX = the next number of the stream (a 1 and a data bit per bit, a 0 to end).
getNumber:
        movw    $1, %cx
1:      call    getBit
        jnc     2f
        call    getBit
        adcw    %cx, %cx
        jmp     1b
2:      ret

# getBit: CF = the next flag bit; a new byte of flags is read when only the marker is left.
getBit:
        addb    %dl, %dl
        jnz     1f
        movb    (%si), %dl
        incw    %si
        adcb    %dl, %dl                # the marker (CF = 1) goes in below the eight bits
1:      ret

done:   # The start DOS gave the file, now for the image; DS stays on this block to the end.
        movw    %es, entrySegment-blockStart
        movw    %es, %ax
        movw    %ax, %ss
        movw    savedSp-blockStart, %sp # (no interrupt between the two: MOV SS holds them off)
        movw    %sp, %bx
        movw    savedTop-blockStart, %ax
        movw    %ax, %es:(%bx)
        pushw   savedFlags-blockStart   # below SP, in the stack's free part
        popfw
        movw    savedAx-blockStart, %ax
        movw    savedBx-blockStart, %bx
        movw    savedCx-blockStart, %cx
        movw    savedDx-blockStart, %dx
        movw    savedSi-blockStart, %si
        movw    savedDi-blockStart, %di
        movw    savedBp-blockStart, %bp
        movw    entrySegment-blockStart, %ds
        ljmpw   *%cs:entry-blockStart

entry:          .word   0x100
entrySegment:   .word   0
savedAx:        .word   0
savedBx:        .word   0
savedCx:        .word   0
savedDx:        .word   0
savedSi:        .word   0
savedDi:        .word   0
savedBp:        .word   0
savedSp:        .word   0
savedFlags:     .word   0
savedTop:       .word   0
# Filled in by sysswap-pack, in this order, except the last two.
highParagraphs:  .word  0               # the moved block's segment, from the PSP
stackParagraphs: .word  0               # the stub's stack segment, from the PSP
needParagraphs:  .word  0               # the block needed, from the PSP
blockLength:     .word  0               # bytes moved: blockStart to the end of the file
imageEnd:        .word  0               # the unpacked image's end, offset from the PSP
                 .word  blockStart
stackBytes:      .word  256
streamStart:

        .section .note.GNU-stack, "", @progbits
