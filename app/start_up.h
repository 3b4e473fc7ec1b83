// Start-up up to the menu phase, and the menu phase itself.
#pragma once

struct Program;

void startUp(Program& program);
// The menu phase and the program's re-entry point; never returns.
void enterMenu(Program& program);
// Makes the drive and directory of `homeDir` current with two command lines.
void changeToHomeDirectory(Program& program);
