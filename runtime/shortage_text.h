// How the program tells of room on a drive or of memory that is too little: the switch's check
// and the ending for an interpreter that cannot be started say it alike.
#pragma once

#include <stdint.h>

#include "platform/text.h"

// Appends " - 6144 bytes needed, 5120 free".
void appendShortage(Text& out, uint32_t needed, uint32_t free);
