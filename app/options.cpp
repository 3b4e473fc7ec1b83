// The command-line parser and the usage text.
#include "app/options.h"

#include "app/version.h"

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

const char* const kUsageLines[] = {
    "SysSWAP! " SYSSWAP_VERSION " switches the PC between configurations of start-up files.",
    "",
    "SYSSWAP [/T:n] [/?]",
    "",
    "  /T:n  Carries on after n seconds (1 to 99) as Escape does: nothing is",
    "        copied and the start-up goes on. A key or the mouse stops the count.",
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
  return text.length() < from ? 0 : secondsOf(text.c_str() + from, text.length() - from);
}

Options parseOptions(const Text& line) {
  Options o;
  // Each word is read where it stands in the line. Past its end comes a blank or the 00h after
  // the line, which matches none of the characters looked for, and the tests stop there.
  const char* const c = line.c_str();
  for (unsigned at = 0;;) {
    while (isBlank(c[at])) ++at;  // the 00h after the line ends the blanks too
    const char* const word = c + at;
    while (at < line.length() && !isBlank(c[at])) ++at;
    const unsigned length = static_cast<unsigned>(c + at - word);
    if (length == 0) break;
    // The usage is shown only when no word is refused: a refusal replaces the action.
    if (word[0] == '/' && word[1] == '?' && length == 2) {
      o.action = Options::Action::Usage;
      continue;
    }
    const char* refusal = kInvalidSeconds;
    if (word[0] != '/' || (word[1] | 0x20) != 't' || word[2] != ':')
      refusal = "Invalid switch - ";
    else if ((o.timeoutSeconds = secondsOf(word + 3, length - 3)) != 0)
      continue;
    refuse(o, refusal, word, length);
    return o;
  }
  return o;
}
