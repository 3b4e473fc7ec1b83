// Writing on the screen at a given cell.
#include "runtime/screen_text.h"

#include "runtime/runtime.h"

// Colours and cell are set before the write because writeText takes neither.
void writeAt(Runtime& rt, int row, int column, int foreground, int background, const Text& text) {
  rt.setColours(foreground, background);
  rt.placeCursor(row, column);
  rt.writeText(text, false);
}

// With width 5, "AB" gains three blanks and "ABCDEFG" becomes "ABCDE"; `length` bounds the copy.
Text fitted(const char* chars, unsigned length, unsigned width) {
  Text out;
  out.append(chars, length < width ? length : width);
  while (out.length() < width) out.append(' ');
  return out;
}

Text fitted(const Text& text, unsigned width) { return fitted(text.c_str(), text.length(), width); }
