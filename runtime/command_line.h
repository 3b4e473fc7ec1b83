// Building command lines from settings and menu values, and running one as a step.
#pragma once

#include "platform/text.h"

class Runtime;

// False for a value that could change what a command does once put into a command line:
// a blank, a control character, or one of < > | & ^ ".
bool safeInCommand(const Text& value);
// Whether DOS takes the file name for a device: NUL, CON, AUX, PRN, COM1-4, LPT1-3 or CLOCK$
// after the last \, / or :, with any extension.
bool namesDevice(const Text& name);
// Where a value stops being safe in a command line: its first blank, control character or one
// of < > | & ^ "; null when it is safe.
const char* unsafeInCommand(const Text& value);
// Runs one command line as a step of its own, run again after the first-run dialog.
void runCommandStep(Runtime& rt, const Text& line);
