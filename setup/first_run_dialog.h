// The first-run dialog: asks the six settings and writes the settings file.
#pragma once

#include "platform/text.h"

struct Program;

// `failure`: what failed when the dialog runs as the handler of a failure, shown above the
// questions; empty for a plain first run, where the dialog itself says what it is for.
void firstRunDialog(Program& program, const Text& failure);
