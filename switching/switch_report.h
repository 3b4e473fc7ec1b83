// The screen of a switch that could not be completed: what failed, and where the start-up files
// in force stand now. A key returns to a freshly loaded menu.
#pragma once

#include "platform/outcome.h"
#include "platform/text.h"

struct Program;
struct SwitchPlan;

// `files`: Untouched (it stopped before any start-up file was written), PutBack, or Uncertain
// (`unrestored` names the targets that could not be put back). `atStart`: put back at the next
// start after a switch cut short, so that the PC still runs on what it booted from. Where the
// files stand comes first: in registers, it costs the callers and the screen less code.
[[noreturn]] void reportFailedSwitch(Program& program, Outcome::Files files, bool atStart,
                                     const SwitchPlan& plan, const Text& what,
                                     const bool* unrestored);
