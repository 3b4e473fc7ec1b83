// F1 and F2: the restart type and the reboot mode of this run, and their legend slots on row 24.
#pragma once

#include <stdint.h>

struct Program;

constexpr int kBootTypeColumn = 6;

// The legend slot of F1 (the restart type) or, with `reboot`, of F2 (the reboot mode), showing
// the option in force; each slot's two texts have one length.
void writeOptionSlot(Program& program, bool reboot);

// F1: cold and warm restart swap.
void toggleBootType(Program& program);
// F2: restarting after the copy and returning to DOS swap.
void toggleReboot(Program& program);
