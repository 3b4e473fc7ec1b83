// Building command lines from settings and menu values.
#pragma once

#include "platform/text.h"

// False for a value that could change what a command does once put into a command line:
// a blank, a control character, or one of < > | & ^ ".
bool safeInCommand(const Text& value);
