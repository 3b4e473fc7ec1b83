// Implements: the one line each ending of sysswap prints: how the run ended and what it did to
// the start-up files in force, from the run's outcome; and what an end by a signal says.
// Relies on Outcome (platform/outcome.h) as the core fills it in.
#pragma once

#include <string>

#include "platform/outcome.h"

std::string endingLine(const Outcome& outcome);

// Said after "sysswap: ended by SIGxxx; " before any switch has begun, and once one has.
extern const char kSignalNoteBeforeSwitch[];
extern const char kSignalNoteAfterSwitch[];
// What a signal says once a switch has verified `files` (the switch's own ending states), or
// kSignalNoteAfterSwitch where nothing was verified.
const char* signalNoteFor(Outcome::Files files);
