// Writing on the screen at a given cell, the way the menu, the switch and the setup form do.
#pragma once

#include "platform/text.h"

class Runtime;

// Writes `text` from the given cell in the given colours, without a line end.
void writeAt(Runtime& rt, int row, int column, int foreground, int background, const Text& text);
// `text` cut to `width` characters and filled up with blanks to `width`.
Text fitted(const Text& text, unsigned width);
Text fitted(const char* chars, unsigned length, unsigned width);
