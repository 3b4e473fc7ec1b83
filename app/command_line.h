// Building command lines from settings and menu values.
#pragma once

#include "platform/text.h"

// False for a value that could change what a command does once put into a command line:
// a blank, a control character, or one of < > | & ^ ".
bool safeInCommand(const Text& value);
// Why a value is not safe in a command line ("it holds a blank", "it holds a > character"),
// null when it is.
const char* unsafeInCommandBecause(const Text& value);
