// Breaking a text into screen rows at blanks.
#include "runtime/text_wrap.h"

#include "runtime/runtime.h"

unsigned nextRowLength(const Text& text, unsigned& from, unsigned width) {
  const unsigned start = from, length = text.length();
  unsigned end = start + width;
  if (end >= length) {
    end = length;
  } else if (text[end] != ' ') {
    // Back to the blank before the word that does not fit; a word as long as the row is cut.
    unsigned blank = end;
    while (blank > start && text[blank - 1] != ' ') --blank;
    if (blank > start) end = blank;
  }
  unsigned shown = end;
  while (shown > start && text[shown - 1] == ' ') --shown;
  from = end;
  while (from < length && text[from] == ' ') ++from;
  return shown - start;
}

Text nextWrappedRow(const Text& text, unsigned& from, unsigned width) {
  const unsigned start = from;
  return text.slice(start, nextRowLength(text, from, width));
}

void writeWrapped(Runtime& rt, const Text& text) {
  for (unsigned from = 0; from < text.length();)
    rt.writeText(nextWrappedRow(text, from, Console::kColumns), true);
}
