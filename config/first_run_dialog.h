// The first-run dialog: asks the six settings and writes the settings file.
#pragma once

struct Program;

void firstRunDialog(Program& program);
