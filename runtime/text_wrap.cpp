// Breaking a text into screen rows at blanks.
#include "runtime/text_wrap.h"

#include "runtime/runtime.h"

Text nextWrappedRow(const Text& text, unsigned& from, unsigned width) {
  const unsigned length = text.length();
  unsigned end = from + width;
  if (end >= length) {
    end = length;
  } else if (text[end] != ' ') {
    // Back to the blank before the word that does not fit; a word as long as the row is cut.
    unsigned blank = end;
    while (blank > from && text[blank - 1] != ' ') --blank;
    if (blank > from) end = blank;
  }
  Text row = text.slice(from, end - from);
  while (row.last() == ' ') row.truncate(row.length() - 1);
  from = end;
  while (from < length && text[from] == ' ') ++from;
  return row;
}

void writeWrapped(Runtime& rt, const Text& text) {
  for (unsigned from = 0; from < text.length();)
    rt.writeText(nextWrappedRow(text, from, Console::kColumns), true);
}
