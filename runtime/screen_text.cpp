// Writing on the screen at a given cell.
#include "runtime/screen_text.h"

#include "runtime/runtime.h"

void writeAt(Runtime& rt, int row, int column, int foreground, int background, const Text& text) {
  rt.setColours(foreground, background);
  rt.placeCursor(row, column);
  rt.writeText(text, false);
}

Text fitted(const Text& text, unsigned width) {
  Text out = text.slice(0, width);
  while (out.length() < width) out.append(' ');
  return out;
}
