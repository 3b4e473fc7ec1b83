// The count of a menu that carries on by itself (SYSSWAP /T:n): row 25 shows the seconds left,
// any key, button or mouse motion stops it for good, and when it runs out the program leaves as
// Escape does, so that a start-up that runs SysSWAP goes on unattended. A start-up failure that
// would ask the setup questions is counted down first in the same way.
#pragma once

#include <stdint.h>

struct Program;

enum class CountState : uint8_t { Off, Running, TimeUp };

// One pass of a waiting loop: starts the count at the first, stops it at any input, keeps row 25
// up to date; TimeUp once the time has run out.
CountState countdownPass(Program& program, bool mouseActivity);
// Stops the count for good and takes its line off row 25, before whatever a key or a click
// brings draws over that row.
void stopCountdown(Program& program);
// With a count asked for and not stopped yet, before the first-run dialog that the failure met
// last brings up: that failure on the screen while the count runs. A key stops it and returns (the
// dialog follows, and the menu counts no more); when time is up the run ends with the failure,
// the settings untouched, so that the start of the PC goes on.
void countdownBeforeDialog(Program& program);
