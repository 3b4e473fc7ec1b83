// Start-up up to the menu phase, and the menu phase itself.
#pragma once

#include <stdint.h>

#include "runtime/runtime.h"

struct Program;

// Runs SysSWAP on the program's platform from start-up to its end.
const Outcome& runSysSwap(Program& program);

void startUp(Program& program);
// The menu phase and the program's re-entry point; never returns.
void enterMenu(Program& program);
// Where `homeDir` came from, to name it when it cannot be used.
enum class HomeOrigin : uint8_t { Sysswap, SettingsFile, Answered };

// Makes the drive and directory of `homeDir` current with two command lines. A home directory
// no command line can be formed from fails naming it: "SYSSWAP=C:\ cannot be used: ...".
void changeToHomeDirectory(Program& program, HomeOrigin origin);
