// F1 and F2: the restart type and the reboot mode of this run, and their legend slots on row 24.
#pragma once

#include <stdint.h>

struct Program;

constexpr int kBootTypeColumn = 6;
constexpr int kRebootColumn = 32;

// The legend slot texts for a flag's value (1 or -1); each pair has one length.
const char* bootTypeLegend(int16_t bootTypeFlag);
const char* rebootLegend(int16_t rebootFlag);

// F1: cold and warm restart swap.
void toggleBootType(Program& program);
// F2: restarting after the copy and returning to DOS swap.
void toggleReboot(Program& program);
