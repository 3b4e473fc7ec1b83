// The answer rules of the prompted line input.
#include "runtime/line_answer.h"

bool parseAnswer(const Text& typed, Text& answer) {
  unsigned i = 0;
  const unsigned n = typed.length();
  while (i < n && typed[i] == ' ') ++i;
  unsigned from = i, end = n;
  if (i < n && typed[i] == '"') {
    // A quoted answer runs to the closing quote (or the end of the line) and keeps its blanks.
    from = ++i;
    while (i < n && typed[i] != '"') ++i;
    end = i;
    if (i < n) ++i;
    for (; i < n; ++i)
      if (typed[i] != ' ') return false;
  } else {
    for (unsigned k = i; k < n; ++k)
      if (typed[k] == ',') return false;
    while (end > from && typed[end - 1] == ' ') --end;
  }
  answer.assignPiece(typed, from, end - from);
  return true;
}
