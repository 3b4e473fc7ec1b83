// Finding the Stacker host drive from the Stacker utility's report.
#pragma once

struct Program;

void detectStackerHost(Program& program);
// The Stacker trap's notice, before its handler opens the setup editor.
void stackerNotFound(Program& program);
