// Implements: the splitter of SYSSWAP_RESTART_COMMAND.
// Relies on the standard library.
#include "platform/terminal/command_words.h"

#include <string.h>

// Walks the text once, growing one word and storing it when a blank or the end follows. Quoted and
// bare pieces that touch join, so a'b c'd gives the single word "ab cd". On failure, words already
// finished stay in the list; on success error is left untouched.
bool splitCommandWords(const char* text, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  bool inWord = false;  // "" makes a word, empty as it is
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\\') {
      if (!p[1]) {
        error = "a backslash ends it";
        return false;
      }
      if (*++p != '\n') word += *p;  // backslash-newline joins lines
    } else if (c == '\'') {
      const char* end = strchr(p + 1, '\'');
      if (!end) {
        error = "a single quote is not closed";
        return false;
      }
      word.append(p + 1, end);
      p = end;
    } else if (c == '"') {
      for (++p; *p != '"'; ++p) {
        if (!*p) {
          error = "a double quote is not closed";
          return false;
        }
        // The p[1] test comes first because strchr also matches the terminating zero, which would
        // carry the loop past the end.
        if (*p == '\\' && p[1] && strchr("\"\\$`\n", p[1])) {
          if (*++p == '\n') continue;
        }
        word += *p;
      }
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(word);
  return true;
}
