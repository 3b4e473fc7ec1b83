// sysswap's command line as a table: the Linux forms beside the DOS ones, and what is refused
// with the hint a Linux user follows.
#include "platform/terminal/arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Runs tables of command lines through parseArguments and compares the action, values and refusal
// text that come back. Each row is independent: its words are put behind a program name, parsed
// once, and checked with the row's words as the failure label. The tests cover timeout, help and
// version forms, then the query and switch forms, and last a single overlong word.
TEST(Arguments, TheCommandLineAsATable) {
  using A = Arguments::Action;
  struct Case {
    std::vector<const char*> words;
    A action;
    // Zero where no timeout was given, as in the Usage and Version rows; not compared for a
    // refused row.
    int16_t seconds;
    const char* refusal;
  };
  // A later timeout replaces an earlier one, so /t:5 followed by --timeout=9 gives 9, and help
  // wins over version when both are given. A refusal quotes the offending words as typed,
  // including a separate value: --timeout 100.
  const Case cases[] = {
      {{}, A::Run, 0, ""},
      {{"--timeout", "7"}, A::Run, 7, ""},
      {{"--timeout=7"}, A::Run, 7, ""},
      {{"/T:12"}, A::Run, 12, ""},
      {{"/t:5", "--timeout=9"}, A::Run, 9, ""},
      {{"-h"}, A::Usage, 0, ""},
      {{"--help"}, A::Usage, 0, ""},
      {{"/?"}, A::Usage, 0, ""},
      {{"-V"}, A::Version, 0, ""},
      {{"--version"}, A::Version, 0, ""},
      {{"--version", "-h"}, A::Usage, 0, ""},
      {{"--timeout=0"}, A::Refuse, 0,
       "Invalid number of seconds (1 to 99) - --timeout=0 (sysswap --help shows how to use it)"},
      {{"--timeout", "100"}, A::Refuse, 0,
       "Invalid number of seconds (1 to 99) - --timeout 100 (sysswap --help shows how to use it)"},
      {{"--timeout"}, A::Refuse, 0,
       "Invalid number of seconds (1 to 99) - --timeout (sysswap --help shows how to use it)"},
      {{"--timeout="}, A::Refuse, 0,
       "Invalid number of seconds (1 to 99) - --timeout= (sysswap --help shows how to use it)"},
      {{"/T:0"}, A::Refuse, 0,
       "Invalid number of seconds (1 to 99) - /T:0 (sysswap --help shows how to use it)"},
      {{"-x"}, A::Refuse, 0, "Invalid switch - -x (sysswap --help shows how to use it)"},
      {{"--help", "more"}, A::Refuse, 0, "Invalid switch - more (sysswap --help shows how to use it)"},
      {{"-Vh"}, A::Refuse, 0, "Invalid switch - -Vh (sysswap --help shows how to use it)"},
      {{"--timeoutx"}, A::Refuse, 0, "Invalid switch - --timeoutx (sysswap --help shows how to use it)"},
  };
  for (const Case& c : cases) {
    // No null pointer ends this array, so the parser has to stop at the count: a lone --timeout
    // gives a count of 2 and there is no argv[2] to read.
    std::vector<const char*> argv = {"sysswap"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    std::string shown;
    for (const char* w : c.words) shown += std::string(" ") + w;
    const Arguments a = parseArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(a.action, c.action) << shown;
    if (c.action != A::Refuse) EXPECT_EQ(a.timeoutSeconds, c.seconds) << shown;
    EXPECT_EQ(a.refusal, c.refusal) << shown;
  }
}

TEST(Arguments, TheBatchFormsInBothSpellings) {
  struct Case {
    std::vector<const char*> words;
    bool query;
    int16_t entry;
    bool noRestart;
    const char* refusal;
  };
  // Order does not matter: /N may come before --switch. It needs a switch entry beside it, though,
  // and an entry cannot be joined with a query or a timeout.
  const Case cases[] = {
      {{"--query"}, true, 0, false, ""},
      {{"/q"}, true, 0, false, ""},
      {{"--switch", "3"}, false, 3, false, ""},
      {{"--switch", "3", "--no-restart"}, false, 3, true, ""},
      {{"/S:2", "/N"}, false, 2, true, ""},
      {{"/N", "--switch", "12"}, false, 12, true, ""},
      {{"--switch", "0"}, false, 0, false,
       "Invalid entry number - --switch 0 (sysswap --help shows how to use it)"},
      {{"--switch"}, false, 0, false,
       "Invalid entry number - --switch (sysswap --help shows how to use it)"},
      {{"/S:x"}, false, 0, false, "Invalid entry number - /S:x (sysswap --help shows how to use it)"},
      {{"--no-restart"}, false, 0, false,
       "Invalid combination of switches - --no-restart (sysswap --help shows how to use it)"},
      {{"--query", "/S:1"}, false, 0, false,
       "Invalid combination of switches - --query /S:1 (sysswap --help shows how to use it)"},
      {{"--timeout", "5", "--switch", "1"}, false, 0, false,
       "Invalid combination of switches - --timeout 5 --switch 1 (sysswap --help shows how to use it)"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"sysswap"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    const Arguments a = parseArguments(static_cast<int>(argv.size()), argv.data());
    const std::string shown = c.words.empty() ? "" : c.words[0];
    EXPECT_EQ(a.refusal, c.refusal) << shown;
    // An empty refusal marks a row that must be accepted. Refused rows stop here because their
    // other columns are only fillers: --query /S:1 has false in the query column.
    if (*c.refusal) {
      EXPECT_EQ(a.action, Arguments::Action::Refuse) << shown;
      continue;
    }
    EXPECT_EQ(a.action, Arguments::Action::Run) << shown;
    EXPECT_EQ(a.query, c.query) << shown;
    EXPECT_EQ(a.switchEntry, c.entry) << shown;
    EXPECT_EQ(a.noRestart, c.noRestart) << shown;
  }
}

// The word is 308 characters long: /T:5, 300 blanks, then junk. If it were cut short within the
// blanks, what remained would look like a valid timeout of 5, so the refusal shows that the tail
// counts too.
TEST(Arguments, AWordLongerThanTheDosParserTakesIsRefusedWhole) {
  const std::string word = "/T:5" + std::string(300, ' ') + "junk";
  const char* argv[] = {"sysswap", word.c_str()};
  EXPECT_EQ(parseArguments(2, argv).action, Arguments::Action::Refuse);
}
}  // namespace
