// The answer rules of the prompted line input.
#include "runtime/line_answer.h"

bool parseAnswer(const Text& typed, Text& answer) {
  answer.clear();
  unsigned i = 0;
  const unsigned n = typed.length();
  while (i < n && typed[i] == ' ') ++i;
  if (i < n && typed[i] == '"') {
    // A quoted answer runs to the closing quote (or the end of the line) and keeps its blanks.
    ++i;
    while (i < n && typed[i] != '"') answer.append(typed[i++]);
    if (i < n) ++i;
    for (; i < n; ++i)
      if (typed[i] != ' ') return false;
    return true;
  }
  for (unsigned k = i; k < n; ++k)
    if (typed[k] == ',') return false;
  unsigned end = n;
  while (end > i && typed[end - 1] == ' ') --end;
  answer.append(typed.c_str() + i, end - i);
  return true;
}
