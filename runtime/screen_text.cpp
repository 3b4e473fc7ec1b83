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

void placeAt(Runtime& rt, Place where) {
  rt.setColours((where >> 16) & 0xFF, where >> 24);
  rt.placeCursor(where & 0xFF, (where >> 8) & 0xFF);
}

void writeFittedAt(Runtime& rt, Place where, const Text& text, unsigned width) {
  placeAt(rt, where);
  writeFitted(rt, text.c_str(), text.length(), width);
}

void frame::writeRow(Runtime& rt, const char* edge, unsigned innerWidth) {
  Text out;
  out.append(edge[0]);
  for (unsigned i = 0; i < innerWidth; ++i) out.append(edge[1]);
  out.append(edge[2]);
  rt.writeText(out, false);
}
