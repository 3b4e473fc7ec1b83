// The handlers of the four error traps.
#pragma once

struct Program;

void installErrorHandlers(Program& program);
