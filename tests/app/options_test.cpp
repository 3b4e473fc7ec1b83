// The command line of SYSSWAP.COM (and the DOS forms of sysswap's): what runs, what shows the
// usage, what is refused.
#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {
TEST(Options, TheCommandTailAsATable) {
  using A = Options::Action;
  struct Case {
    const char* tail;
    A action;
    int16_t seconds;
    const char* refusal;
    bool query = false;
    int16_t entry = 0;
    bool noRestart = false;
  };
  const Case cases[] = {
      {"", A::Run, 0, ""},
      {"   ", A::Run, 0, ""},
      {"/T:5", A::Run, 5, ""},
      {"/t:5", A::Run, 5, ""},
      {"  /T:99  ", A::Run, 99, ""},
      {"/T:01", A::Run, 1, ""},
      {"/?", A::Usage, 0, ""},
      {"/T:5 /?", A::Usage, 5, ""},
      {"/T5", A::Refuse, 0, "Invalid switch - /T5 (SYSSWAP /? shows how to use it)"},
      {"/T:", A::Refuse, 0, "Invalid number of seconds (1 to 99) - /T: (SYSSWAP /? shows how to use it)"},
      {"/T:0", A::Refuse, 0, "Invalid number of seconds (1 to 99) - /T:0 (SYSSWAP /? shows how to use it)"},
      {"/T:100", A::Refuse, 0, "Invalid number of seconds (1 to 99) - /T:100 (SYSSWAP /? shows how to use it)"},
      {"/T:-5", A::Refuse, 0, "Invalid number of seconds (1 to 99) - /T:-5 (SYSSWAP /? shows how to use it)"},
      {"/T:5x", A::Refuse, 0, "Invalid number of seconds (1 to 99) - /T:5x (SYSSWAP /? shows how to use it)"},
      {"/?x", A::Refuse, 0, "Invalid switch - /?x (SYSSWAP /? shows how to use it)"},
      {"/S5", A::Refuse, 0, "Invalid switch - /S5 (SYSSWAP /? shows how to use it)"},
      {"/Qx", A::Refuse, 0, "Invalid switch - /Qx (SYSSWAP /? shows how to use it)"},
      // The Linux forms are the terminal build's own (platform/terminal/arguments).
      {"--help", A::Refuse, 0, "Invalid switch - --help (SYSSWAP /? shows how to use it)"},
      {"/X", A::Refuse, 0, "Invalid switch - /X (SYSSWAP /? shows how to use it)"},
      {"/? /X", A::Refuse, 0, "Invalid switch - /X (SYSSWAP /? shows how to use it)"},
      {"GAMES", A::Refuse, 0, "Invalid switch - GAMES (SYSSWAP /? shows how to use it)"},
      // A word ends at its blank: what follows it belongs to the next word.
      {"/T: 5", A::Refuse, 0, "Invalid number of seconds (1 to 99) - /T: (SYSSWAP /? shows how to use it)"},
      {"/ ?", A::Refuse, 0, "Invalid switch - / (SYSSWAP /? shows how to use it)"},
      {"/T:5\t/?", A::Usage, 5, ""},
      {"/Q", A::Run, 0, "", true},
      {" /q ", A::Run, 0, "", true},
      {"/S:2", A::Run, 0, "", false, 2},
      {"/s:33 /n", A::Run, 0, "", false, 33, true},
      {"/N /S:1", A::Run, 0, "", false, 1, true},
      {"/Q /?", A::Usage, 0, "", true},
      // Above the entry count is known only once the menu is read.
      {"/S:99", A::Run, 0, "", false, 99},
      {"/S:0", A::Refuse, 0, "Invalid entry number - /S:0 (SYSSWAP /? shows how to use it)"},
      {"/S:", A::Refuse, 0, "Invalid entry number - /S: (SYSSWAP /? shows how to use it)"},
      {"/S:x", A::Refuse, 0, "Invalid entry number - /S:x (SYSSWAP /? shows how to use it)"},
      {"/S:100", A::Refuse, 0, "Invalid entry number - /S:100 (SYSSWAP /? shows how to use it)"},
      {"/N", A::Refuse, 0, "Invalid combination of switches - /N (SYSSWAP /? shows how to use it)"},
      {" /Q /S:1", A::Refuse, 0,
       "Invalid combination of switches - /Q /S:1 (SYSSWAP /? shows how to use it)"},
      {"/T:5 /Q", A::Refuse, 0,
       "Invalid combination of switches - /T:5 /Q (SYSSWAP /? shows how to use it)"},
      {"/Q /N", A::Refuse, 0, "Invalid combination of switches - /Q /N (SYSSWAP /? shows how to use it)"},
  };
  for (const Case& c : cases) {
    const Options o = parseOptions(Text(c.tail));
    EXPECT_EQ(o.action, c.action) << c.tail;
    EXPECT_STREQ(o.refusal.c_str(), c.refusal) << c.tail;
    if (c.action == A::Refuse) continue;
    EXPECT_EQ(o.timeoutSeconds, c.seconds) << c.tail;
    EXPECT_EQ(o.query, c.query) << c.tail;
    EXPECT_EQ(o.switchEntry, c.entry) << c.tail;
    EXPECT_EQ(o.noRestart, c.noRestart) << c.tail;
  }
}

TEST(Options, TheUsageFitsADosScreenLine) {
  std::istringstream usage(kUsage);
  int lines = 0;
  for (std::string line; std::getline(usage, line); ++lines) EXPECT_LT(line.size(), 80u) << line;
  EXPECT_LT(lines, 24);  // seen whole on a 25-row screen, the prompt after it
}
}  // namespace
