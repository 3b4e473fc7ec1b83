// The command-line parser and the usage text.
#include "app/options.h"

#include "app/version.h"
#include "config/program.h"

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }

void refuse(Options& o, const char* what, const Text& option) {
  o.action = Options::Action::Refuse;
  o.refusal.assign(what);
  o.refusal.append(option);
  o.refusal.append(kRefusalHint);
}

// Takes the next blank-separated word from `at` on.
Text nextWord(const Text& line, unsigned& at) {
  while (at < line.length() && isBlank(line[at])) ++at;
  Text word;
  while (at < line.length() && !isBlank(line[at])) word.append(line[at++]);
  return word;
}
}  // namespace

const char* const kUsageLines[] = {
    "SysSWAP! " SYSSWAP_VERSION " switches the PC between configurations of start-up files.",
    "",
    "SYSSWAP [/T:n | /Q | /S:n [/N]] [/?]",
    "",
    "  /T:n  Carries on after n seconds (1 to 99) as Escape does: nothing is",
    "        copied and the start-up goes on. A key or the mouse stops the count.",
    "  /Q    Prints the entry in force: ERRORLEVEL n, 0 none, 255 a failure.",
    "  /S:n  Switches to entry n and restarts (/N: back to DOS). ERRORLEVEL 0,",
    "        or 1 refused. SYSSWAP /Q then IF ERRORLEVEL 2 GOTO GAMES branches.",
    "  /?    Shows this text.",
    "",
    "SET SYSSWAP=C:\\BOOT names the home directory. There SYSSWAP.CFG lists the",
    "configurations, three lines each: the file base of a pair NAME.BAT and",
    "NAME.SYS, a title and a note; SYSSWAP.DAT keeps the settings. The chosen",
    "pair becomes AUTOEXEC.BAT and CONFIG.SYS of the boot drive, after the files",
    "in force are kept as AUTOEXEC.SWX and CONFIG.SWX (the very first ones also",
    "as AUTOEXEC.1ST and CONFIG.1ST).",
    "",
    "Keys: Up and Down choose, Enter or a digit switches, Escape leaves,",
    "F1 cold or warm restart, F2 restart or not, F3 changes the settings.",
    nullptr,
};

int16_t timeoutSeconds(const Text& text, unsigned from) {
  if (text.length() <= from || text.length() - from > 2) return 0;
  int16_t value = 0;
  for (unsigned i = from; i < text.length(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = static_cast<int16_t>(value * 10 + (text[i] - '0'));
  }
  return value;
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
  bool usage = false;
  unsigned at = 0;
  for (Text word = nextWord(line, at); !word.empty(); word = nextWord(line, at)) {
    // Past its end a Text gives 00h, which matches none of these.
    const char letter = static_cast<char>(word[1] | 0x20);
    if (word[0] == '/' && word.length() == 2) {
      if (letter == '?') usage = true;
      else if (letter == 'q') o.query = true;
      else if (letter == 'n') o.noRestart = true;
      if (letter == '?' || letter == 'q' || letter == 'n') continue;
    }
    if (word[0] != '/' || (letter != 't' && letter != 's') || word[2] != ':') {
      refuse(o, "Invalid switch - ", word);
      return o;
    }
    // An entry number is one or two digits as the seconds are; above the entry count it is
    // refused once the menu is read.
    const int16_t n = timeoutSeconds(word, 3);
    if (n == 0) {
      refuse(o, letter == 't' ? kInvalidSeconds : kInvalidEntry, word);
      return o;
    }
    (letter == 't' ? o.timeoutSeconds : o.switchEntry) = n;
  }
  if (whole && !formsGoTogether(o)) refuse(o, kInvalidCombination, line.trimmed());
  else if (usage) o.action = Options::Action::Usage;
  return o;
}
