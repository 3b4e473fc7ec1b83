// What DosFiles asks of DOS, in dos_probes.S: the room on a drive without a prompt at the
// console, whether a file could be written, and its single calls (main.cpp's lines to standard
// output too).
#pragma once

#include <stdint.h>

#include "platform/text_file.h"

// The drive of letter `letter` (either case): the logical drive map (INT 21h AX=440Eh, which
// touches no disk) first, and a letter that is not the one in use for its disk unit gets only
// `sameAs`, since DOS would ask for its diskette; otherwise the free space (AH=36h). 0, or the
// DOS error: 0Fh for a drive that is not there, the disk error the critical-error handler
// failed (13h-1Fh, as AH=59h tells it) for one without its disk.
extern "C" __attribute__((regparm(0))) uint16_t driveRoom(uint16_t letter, DriveSpace* space);

// Whether `path` could be written: opened for writing only (AX=3D01h), which cuts nothing and
// fails for a read-only file, then a file DOS names itself (AH=5Ah) made and deleted in its
// directory, which fails on a write-protected or full disk. `scratch` holds that directory and
// the name DOS gives (the path's length and 13 bytes). For a path that is not there its
// stand-in (the path with $ for its last character) is made, empty (AH=5Bh), and kept: FFFFh;
// a stand-in already there is left alone: 0.
// 0, or the DOS error, with 8000h added when it came at making a file.
extern "C" __attribute__((regparm(0))) uint16_t probeWritable(const char* path, char* scratch);

// One INT 21h call of a file function with AX, BX, CX, DS:DX and ES:DI given: AX afterwards in
// the low word, 1 in the high word when DOS set the carry flag. Its first three arguments come in
// registers (regparm(3)), as the C++ code passes them.
extern "C" __attribute__((regparm(3))) uint32_t fileCall(uint16_t function, uint16_t bx,
                                                         uint16_t cx, const void* dx,
                                                         const void* di = nullptr);
