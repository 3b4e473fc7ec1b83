// Implements: sysswap's command line.
// Relies on the DOS program's parser for /T:N, /Q, /S:N, /N and /?, and on its texts for the
// refusals.
#include "platform/terminal/arguments.h"

#include <string.h>

namespace {
// Reads argv once, left to right, into one Arguments value. The Linux words are matched here; any
// other word goes alone through the DOS parser and its result is merged in, so both styles can be
// mixed. The first refusal ends the pass. After it the combination of forms is checked, and last
// the usage or version is chosen.
constexpr const char kHint[] = " (sysswap --help shows how to use it)";

void refuse(Arguments& a, const std::string& line) {
  a.action = Arguments::Action::Refuse;
  a.refusal = line + kHint;
}

// A refusal of the DOS parser, with the hint a Linux user follows instead of the DOS one.
std::string withoutDosHint(const char* refusal) {
  std::string line = refusal;
  const size_t hint = strlen(kRefusalHint);
  // The size test comes first because the subtraction would wrap on a text shorter than the hint.
  // A text that does not end in exactly that hint stays whole.
  if (line.size() >= hint && line.compare(line.size() - hint, hint, kRefusalHint) == 0)
    line.resize(line.size() - hint);
  return line;
}
}  // namespace

Arguments parseArguments(int argc, const char* const* argv) {
  Arguments a;
  bool usage = false, version = false;
  for (int i = 1; i < argc && a.action != Arguments::Action::Refuse; ++i) {
    const std::string word = argv[i];
    if (word == "-h" || word == "--help") {
      usage = true;
    } else if (word == "-V" || word == "--version") {
      version = true;
    } else if (word == "--query") {
      a.query = true;
    } else if (word == "--no-restart") {
      a.noRestart = true;
    } else if (word == "--switch") {
      std::string shown = word, value;
      if (i + 1 < argc) {
        // The next word is taken as the value whatever it looks like: in "--switch --query",
        // "--query" is the value and sets no query.
        value = argv[++i];
        shown += " " + value;
      }
      a.switchEntry = timeoutSeconds(Text(value.c_str()), 0);
      if (a.switchEntry == 0) refuse(a, kInvalidEntry + shown);
    } else if (word == "--timeout" || word.compare(0, 10, "--timeout=") == 0) {
      std::string shown = word, value;
      // "--timeout" has 9 characters, so a longer word holds "=" at index 9 and its value from
      // index 10: "--timeout=15" gives "15". "--timeout=" gives an empty value and leaves the next
      // word alone.
      if (word.size() > 9) {
        value = word.substr(10);
      } else if (i + 1 < argc) {
        value = argv[++i];
        shown += " " + value;
      }
      a.timeoutSeconds = timeoutSeconds(Text(value.c_str()), 0);
      if (a.timeoutSeconds == 0) refuse(a, kInvalidSeconds + shown);
    } else {
      // A word longer than a Text would be cut: refused whole rather than read in part.
      const Options dos = parseOptions(Text(word.c_str()), false);
      if (dos.action == Options::Action::Refuse || word.size() >= kTextCapacity) {
        refuse(a, dos.action == Options::Action::Refuse ? withoutDosHint(dos.refusal.c_str())
                                                        : "Invalid switch - " + word);
      } else {
        usage = usage || dos.action == Options::Action::Usage;
        // Zero means this word did not set the field, so in "/T:15 /Q" the second word keeps the
        // 15.
        if (dos.timeoutSeconds) a.timeoutSeconds = dos.timeoutSeconds;
        if (dos.switchEntry) a.switchEntry = dos.switchEntry;
        a.query = a.query || dos.query;
        a.noRestart = a.noRestart || dos.noRestart;
      }
    }
  }
  if (a.action == Arguments::Action::Refuse) return a;
  // Checked ahead of usage and version, so forms that clash are refused even beside --help.
  if (!formsGoTogether(dosForms(a))) {
    std::string words;
    for (int i = 1; i < argc; ++i) words += std::string(i > 1 ? " " : "") + argv[i];
    refuse(a, kInvalidCombination + words);
    return a;
  }
  if (usage) a.action = Arguments::Action::Usage;
  else if (version) a.action = Arguments::Action::Version;
  return a;
}

Options dosForms(const Arguments& a) {
  Options forms;
  forms.timeoutSeconds = a.timeoutSeconds;
  forms.query = a.query;
  forms.switchEntry = a.switchEntry;
  forms.noRestart = a.noRestart;
  return forms;
}
