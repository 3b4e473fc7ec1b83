// The room on a drive, asked of DOS without a prompt at the console: drive_room.S.
#pragma once

#include <stdint.h>

#include "platform/text_file.h"

// The drive of letter `letter` (either case): the logical drive map (INT 21h AX=440Eh, which
// touches no disk) first, and a letter that is not the one in use for its disk unit gets only
// `sameAs`, since DOS would ask for its diskette; otherwise the free space (AH=36h). 0, or the
// DOS error: 0Fh for a drive that is not there, the disk error the critical-error handler
// failed (13h-1Fh, as AH=59h tells it) for one without its disk.
extern "C" __attribute__((regparm(0))) uint16_t driveRoom(uint16_t letter, DriveSpace* space);
