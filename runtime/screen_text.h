// Writing on the screen at a given cell, the way the menu, the switch and the setup form do.
#pragma once

#include "platform/text.h"

class Runtime;

// Writes the first `length` characters of `chars`, cut to `width` and filled up with blanks to
// `width`, from the cursor in the colours in force, without a line end.
void writeFitted(Runtime& rt, const char* chars, unsigned length, unsigned width);
// `count` blanks from the cursor.
inline void writeBlanks(Runtime& rt, unsigned count) { writeFitted(rt, "", 0, count); }
// The same as writeFitted for `text`, from the given cell in the given colours.
void writeFittedAt(Runtime& rt, int row, int column, int foreground, int background,
                   const Text& text, unsigned width);
