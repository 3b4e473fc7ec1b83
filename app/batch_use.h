// SYSSWAP /Q and SYSSWAP /S:n: what a batch file asks of the program, without the menu.
#pragma once

struct Program;

// Once start-up has read the settings: /Q ends with the line that says which entry's pair is in
// force, /S:n switches to entry n as Enter on it in the menu would.
[[noreturn]] void runBatchUse(Program& program);
// Ends batch use with a failure of its own, told as the runtime tells one: "SysSWAP! ended: "
// and `what`, exit status 255.
[[noreturn]] void endBatchFailure(Program& program, const char* what);
