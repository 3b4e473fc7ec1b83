// The menu's key traps and the input loop that waits for the user's decision.
#pragma once

struct Program;

// Clears the keyboard flags (the cursor-block traps need an empty keyboard state) and arms the
// seven key traps: F1, F2, F3, keypad Up, keypad Down, cursor-block Up, cursor-block Down.
void setUpKeyTraps(Program& program);
// Polls keyboard and mouse until an entry is chosen (the switch) or the user leaves; never returns.
[[noreturn]] void runInputLoop(Program& program);
