// How the program tells of a drive or of memory that will not do, where several modules do.
#pragma once

#include <stdint.h>

#include "platform/text.h"

// Appends " - 6144 bytes needed, 5120 free".
void appendShortage(Text& out, uint32_t needed, uint32_t free);
// Appends ": is the same floppy drive as A:" (with `sameAs` for A) to "Drive B".
void appendSameDrive(Text& out, char sameAs);
