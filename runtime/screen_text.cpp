// Writing on the screen at a given cell.
#include "runtime/screen_text.h"

#include "runtime/frame.h"
#include "runtime/runtime.h"

void writeFitted(Runtime& rt, const char* chars, unsigned length, unsigned width) {
  Text out;
  out.append(chars, length < width ? length : width);
  while (out.length() < width) out.append(' ');
  rt.writeText(out, false);
}

void writeFittedAt(Runtime& rt, int row, int column, int foreground, int background,
                   const Text& text, unsigned width) {
  rt.setColours(foreground, background);
  rt.placeCursor(row, column);
  writeFitted(rt, text.c_str(), text.length(), width);
}

void frame::writeRow(Runtime& rt, const char* edge, unsigned innerWidth) {
  Text out;
  out.append(edge[0]);
  for (unsigned i = 0; i < innerWidth; ++i) out.append(edge[1]);
  out.append(edge[2]);
  rt.writeText(out, false);
}
