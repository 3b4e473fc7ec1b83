// Breaking a text into screen rows at blanks, for the messages that can be longer than a row.
#pragma once

#include "platform/text.h"

class Runtime;

// The length of the next row of `text`, which starts at `from`: as many whole words as fit in
// `width` columns (a word longer than the row is cut). `from` moves past the row and the blanks
// that end it.
unsigned nextRowLength(const Text& text, unsigned& from, unsigned width);
// That row as a text of its own.
Text nextWrappedRow(const Text& text, unsigned& from, unsigned width);
// `text` from the cursor's row on, wrapped at blanks, each row with a line end.
void writeWrapped(Runtime& rt, const Text& text);
