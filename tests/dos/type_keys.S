# TYPEKEYS.COM, a test helper run in DOSBox: types keys for the program started next, one at a
# time, each at the moment a person would press it. It stays resident; when the program gives its
# time slice back while waiting for input (INT 2Fh AX=1680h, the idle call) and has taken every key
# typed so far, the next key goes into the BIOS keyboard buffer. A word @NN holds the keys after
# it back until the program calls INT 21h with AH=NNh (@4B: it starts a child program, as for
# each COPY; @3F: it reads from a file); the key after it is typed at that call, as if pressed
# just then, and the program takes it at its next step. FEEDKEYS.COM has all keys waiting before
# the program starts; here each key reaches the point of the run it is meant for: a trap key once
# the menu has armed its traps, a key pressed while a question is being answered or while the
# third COPY of a switch runs.
# usage: TYPEKEYS.COM WORD...   (each WORD a key in hexadecimal as INT 16h AH=10h returns it,
#                                or @NN)
# Exit code 1, and nothing stays resident, when no word is given.

        .code16
        .section .text.start, "ax"
        .globl  _start
_start:
        jmp     install

# ---- The resident part: the two handlers and the words still to come.

        .equ    kWait, 0xFF00           # @NN is FF00h + NNh: FFh is no key's scan code

previousMultiplex:
        .word   0, 0
previousDos:
        .word   0, 0
remaining:
        .word   0                       # words not taken yet
nextWord:
        .word   keys

multiplex:
        cmpw    $0x1680, %ax
        jne     1f
        call    typeKey
1:      ljmp    *%cs:previousMultiplex

dos:
        cmpw    $0, %cs:remaining
        je      1f
        pushw   %ax
        pushw   %si
        movb    %ah, %al                # AX = the wait word for this call
        movb    $kWait >> 8, %ah
        movw    %cs:nextWord, %si
        cmpw    %ax, %cs:(%si)
        jne     2f
        addw    $2, %cs:nextWord        # this wait is over
        decw    %cs:remaining
        call    typeKey
2:      popw    %si
        popw    %ax
1:      ljmp    *%cs:previousDos

# typeKey: the next word, a key, into the BIOS keyboard buffer once the program has taken every
# key typed before; nothing when the next word is a wait. Keeps every register. Called from the
# handlers, with interrupts off from the INT on: no key comes between.
typeKey:
        cmpw    $0, %cs:remaining
        je      2f
        pushw   %bx
        pushw   %si
        pushw   %ds
        movw    %cs:nextWord, %si
        movw    %cs:(%si), %si
        cmpw    $kWait, %si
        jae     1f
        movw    $0x40, %bx
        movw    %bx, %ds
        movw    0x1C, %bx               # the buffer's tail
        cmpw    0x1A, %bx               # its head: a key typed before is still there
        jne     1f
        movw    %si, (%bx)              # the key at the tail, the tail one word on
        addw    $2, %bx
        cmpw    0x82, %bx               # past the buffer's end: back to its start
        jb      3f
        movw    0x80, %bx
3:      movw    %bx, 0x1C
        addw    $2, %cs:nextWord
        decw    %cs:remaining
1:      popw    %ds
        popw    %si
        popw    %bx
2:      ret

        .equ    kKeyCapacity, 64        # more than a 127-character command tail can name
keys:   .space  2 * kKeyCapacity

# ---- Installation; this part is given back to DOS.

install:
        movw    $0x81, %si
        movw    $keys, %di
1:      call    readWord
        jc      2f
        cmpw    $keys + 2 * kKeyCapacity, %di
        jae     2f
        stosw
        incw    remaining
        jmp     1b
2:      cmpw    $0, remaining
        je      failed

        movw    $0x352F, %ax            # ES:BX = INT 2Fh as it is
        int     $0x21
        movw    %bx, previousMultiplex
        movw    %es, previousMultiplex+2
        movw    $multiplex, %dx         # DS is this segment
        movw    $0x252F, %ax
        int     $0x21
        movw    $0x3521, %ax            # the same for INT 21h
        int     $0x21
        movw    %bx, previousDos
        movw    %es, previousDos+2
        movw    $dos, %dx
        movw    $0x2521, %ax
        int     $0x21
        movw    0x2C, %es               # the environment block is not needed resident
        movb    $0x49, %ah
        int     $0x21
        leaw    15(%di), %dx            # keep up to the last key, in paragraphs
        movb    $4, %cl
        shrw    %cl, %dx
        movw    $0x3100, %ax
        int     $0x21

failed:
        movw    $0x4C01, %ax
        int     $0x21

# readWord: AX = the next word of the command tail at SI, SI past it; carry set when the tail
# has no more words.
readWord:
        pushw   %bx
        pushw   %cx
        pushw   %dx
1:      lodsb                           # blanks before the word
        cmpb    $' ', %al
        je      1b
        xorw    %dx, %dx                # DX: what an @ adds
        cmpb    $'@', %al
        jne     2f
        movw    $kWait, %dx
        lodsb
2:      xorw    %bx, %bx
        xorb    %ch, %ch                # digits taken
3:      subb    $'0', %al
        cmpb    $9, %al
        jbe     4f
        andb    $0xDF, %al              # a-f as A-F
        subb    $'A'-'0'-10, %al
        cmpb    $10, %al
        jb      5f
        cmpb    $15, %al
        ja      5f
4:      movb    $4, %cl
        shlw    %cl, %bx
        orb     %al, %bl
        incb    %ch
        lodsb
        jmp     3b
5:      decw    %si                     # the character that ended the word stays
        testw   %dx, %dx
        jz      6f
        movb    $0, %bh                 # @NN: the function number only
6:      movw    %bx, %ax
        orw     %dx, %ax
        cmpb    $1, %ch                 # carry: no digit
        popw    %dx
        popw    %cx
        popw    %bx
        ret

        .section .note.GNU-stack, "", @progbits
