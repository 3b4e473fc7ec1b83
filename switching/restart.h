// The end of the program: the finish of a switch and the way back to DOS.
#pragma once

struct Program;

// Counted pause and 3-second wait (key traps served), disk buffers written out, then a warm or
// cold restart when `rebootFlag` is 1, else back to DOS.
[[noreturn]] void finishSwitch(Program& program);
// Black on blue, a cleared screen, "CLS", exit status 0.
[[noreturn]] void leaveToDos(Program& program);
