// The command-line parser and the usage text.
#include "app/options.h"

#include "app/version.h"
#include "program/program.h"

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }

void refuse(Options& o, const char* what, const char* word, unsigned length) {
  o.action = Options::Action::Refuse;
  o.refusal.assign(what);
  o.refusal.append(word, length);
  o.refusal.append(kRefusalHint);
}

// The seconds of the `count` characters at `digits`, as timeoutSeconds reads them.
int16_t secondsOf(const char* digits, unsigned count) {
  if (count == 0 || count > 2) return 0;
  int16_t value = 0;
  for (unsigned i = 0; i < count; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return 0;
    value = static_cast<int16_t>(value * 10 + (digits[i] - '0'));
  }
  return value;
}
}  // namespace

const char kUsage[] =
    "SysSWAP! " SYSSWAP_VERSION " switches the PC between configurations of start-up files.\n"
    "\n"
    "SYSSWAP [/T:n | /Q | /S:n [/N]] [/?]\n"
    "\n"
    "  /T:n  Carries on after n seconds (1 to 99) as Escape does: nothing is\n"
    "        copied and the start-up goes on. A key or the mouse stops the count.\n"
    "  /Q    Prints the entry in force: ERRORLEVEL n, 0 none, 255 a failure.\n"
    "  /S:n  Switches to entry n, restarts (/N: to DOS). ERRORLEVEL 1: refused.\n"
    "  /?    Shows this text.\n"
    "\n"
    "SET SYSSWAP=C:\\BOOT names the home directory. There SYSSWAP.CFG lists the\n"
    "configurations, three lines each: the file base of a pair NAME.BAT and\n"
    "NAME.SYS, a title and a note; SYSSWAP.DAT keeps the settings. The chosen\n"
    "pair becomes AUTOEXEC.BAT and CONFIG.SYS of the boot drive, after the files\n"
    "in force are kept as AUTOEXEC.SWX and CONFIG.SWX (the very first ones also\n"
    "as AUTOEXEC.1ST and CONFIG.1ST).\n"
    "\n"
    "Keys: Up and Down choose, Enter or a digit switches, Escape leaves,\n"
    "F1 cold or warm restart, F2 restart or not, F3 changes the settings.";

int16_t timeoutSeconds(const Text& text, unsigned from) {
  return text.length() < from ? 0 : secondsOf(text.c_str() + from, text.length() - from);
}

bool formsGoTogether(const Options& o) {
  return o.query + (o.switchEntry > 0) + (o.timeoutSeconds > 0) <= 1 &&
         o.noRestart <= (o.switchEntry > 0);
}

void takeBatchUse(const Options& o, BatchUse& batch) {
  batch.kind = o.query ? BatchUse::Kind::Query
               : o.switchEntry ? BatchUse::Kind::Switch : BatchUse::Kind::None;
  batch.entry = o.switchEntry;
  batch.noRestart = o.noRestart;
}

Options parseOptions(const Text& line, bool whole) {
  Options o;
  // Each word is read where it stands in the line. Past its end comes a blank or the 00h after
  // the line, which matches none of the characters looked for, and the tests stop there.
  const char* const c = line.c_str();
  const char* refusal = nullptr;
  const char* word;
  unsigned length;
  for (unsigned at = 0;;) {
    while (isBlank(c[at])) ++at;  // the 00h after the line ends the blanks too
    word = c + at;
    while (at < line.length() && !isBlank(c[at])) ++at;
    length = static_cast<unsigned>(c + at - word);
    if (length == 0) break;
    const char letter = static_cast<char>(word[1] | 0x20);
    if (word[0] == '/' && length == 2) {
      // The usage is shown only when no word is refused: a refusal replaces the action.
      if (letter == '?') o.action = Options::Action::Usage;
      else if (letter == 'q') o.query = true;
      else if (letter == 'n') o.noRestart = true;
      if (letter == '?' || letter == 'q' || letter == 'n') continue;
    }
    // An entry number is one or two digits as the seconds are; above the entry count it is
    // refused once the menu is read.
    const bool numbered = word[0] == '/' && (letter == 't' || letter == 's') && word[2] == ':';
    if (const int16_t n = numbered ? secondsOf(word + 3, length - 3) : 0) {
      (letter == 't' ? o.timeoutSeconds : o.switchEntry) = n;
      continue;
    }
    refusal = !numbered ? "Invalid switch - " : letter == 't' ? kInvalidSeconds : kInvalidEntry;
    break;
  }
  // Forms that do not go together are refused only when each word is right: all are shown.
  Text all;
  if (!refusal && whole && !formsGoTogether(o)) {
    all = line.trimmed();
    refusal = kInvalidCombination;
    word = all.c_str();
    length = all.length();
  }
  if (refusal) refuse(o, refusal, word, length);
  return o;
}
