// Finding the Stacker host drive from the Stacker utility's report.
#pragma once

struct Program;

void detectStackerHost(Program& program);
// The Stacker trap's handler: the notice, then the setup editor.
void stackerNotFound(Program& program);
