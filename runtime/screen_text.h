// Writing on the screen at a given cell, the way the menu, the switch and the setup form do.
#pragma once

#include "platform/text.h"

class Runtime;

// A cell of the screen and the colours written there, in one word: the row in the low byte,
// then the column, the foreground and the background. Where it is constant, a call that writes
// there passes one constant, not four.
using Place = uint32_t;
constexpr Place place(int row, int column, int foreground, int background) {
  return static_cast<Place>(row) | static_cast<Place>(column) << 8 |
         static_cast<Place>(foreground) << 16 | static_cast<Place>(background) << 24;
}
// The colours and the cursor of `where`.
void placeAt(Runtime& rt, Place where);

// Writes the first `length` characters of `chars`, cut to `width` and filled up with blanks to
// `width`, from the cursor in the colours in force, without a line end.
void writeFitted(Runtime& rt, const char* chars, unsigned length, unsigned width);
// `count` blanks from the cursor.
inline void writeBlanks(Runtime& rt, unsigned count) { writeFitted(rt, "", 0, count); }
// The same as writeFitted for `text`, from `where`.
void writeFittedAt(Runtime& rt, Place where, const Text& text, unsigned width);
