// The first-run trap as a whole run meets it: the dialog says what failed before it asks, and a
// command interpreter that cannot be started ends the run without touching the settings.
#include "app/error_traps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/virtual_run.h"

namespace {
const std::string kNotPresent = "Stacker Not Present Or Not Found";
const std::string kSettings = dosLines({"C", "C:\\BOOT\\", "Warm Boot", "N", "N", kNotPresent});

// SYSSWAP = C:\BOOT with its settings, menu and pair.
struct Pc {
  // CONFIG.SYS is deliberately left absent from the boot drive, so its backup is an empty file and
  // no COPY. AUTOEXEC.BAT has to be there: without it the first COPY would be an install, whose
  // failure is caught and leads to the put-back report instead of the first-run trap.
  Pc() {
    run.setEnvironment("SYSSWAP", "C:\\BOOT");
    run.writeFile("C:\\BOOT\\SYSSWAP.DAT", kSettings);
    run.writeFile("C:\\BOOT\\SYSSWAP.CFG", dosLines({"C:\\BOOT\\WORK", "Work", "Note"}));
    run.writeFile("C:\\BOOT\\WORK.BAT", "rem work\r\n");
    run.writeFile("C:\\BOOT\\WORK.SYS", "files=30\r\n");
    run.writeFile("C:\\AUTOEXEC.BAT", "rem in force\r\n");  // the switch's first COPY backs it up
  }
  std::vector<ScreenShot> shots(const std::string& script) {
    return VirtualRun::screens(run.run(script));
  }
  VirtualRun run;
};

// A row of blanks gives "": find_last_not_of returns npos, and npos + 1 wraps to 0.
std::string trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

const char* const kAgain = "Answer the setup questions below; then SysSWAP! tries again.";

TEST(FirstRunTrap, TheDialogThatAFailureBringsUpSaysWhatFailedFirst) {
  struct Case {
    const char* name;
    void (*prepare)(Pc&);
    std::string script;  // up to the dialog's first screen
    std::vector<std::string> rows;  // rows 3 on; empty: rows 2-9 stay blank
  };
  const Case cases[] = {
      {"no settings file: a plain first run",
       [](Pc& pc) { std::remove(pc.run.hostPath("C:\\BOOT\\SYSSWAP.DAT").c_str()); }, "", {}},
      {"no menu file",
       [](Pc& pc) { std::remove(pc.run.hostPath("C:\\BOOT\\SYSSWAP.CFG").c_str()); }, "",
       {"SYSSWAP.CFG cannot be read: File not found", kAgain}},
      {"a settings file of five lines",
       [](Pc& pc) { pc.run.writeFile("C:\\BOOT\\SYSSWAP.DAT", dosLines({"C", "C:\\BOOT\\", "Cold Boot", "N", "N"})); },
       "", {"C:\\BOOT\\SYSSWAP.DAT cannot be read: Input past end of file", kAgain}},
      {"a home directory with a blank", [](Pc& pc) { pc.run.setEnvironment("SYSSWAP", "C:\\MY BOOT"); }, "",
       {"SYSSWAP=C:\\MY BOOT cannot be used: it holds a blank", kAgain}},
      {"a root home directory", [](Pc& pc) { pc.run.setEnvironment("SYSSWAP", "C:\\"); }, "",
       {"SYSSWAP=C:\\ cannot be used: it names no directory below the root of a drive", kAgain}},
      {"a stored home directory with redirection",
       [](Pc& pc) { pc.run.writeFile("C:\\BOOT\\SYSSWAP.DAT", dosLines({"C", "C:\\BOOT>C:\\X", "Cold Boot", "N", "N", kNotPresent})); },
       "", {"Line 2 of SYSSWAP.DAT (C:\\BOOT>C:\\X) cannot be used: it holds a > character", kAgain}},
  };
  // A new Pc for each case, since prepare() deletes or rewrites its files and settings.
  for (const Case& c : cases) {
    Pc pc;
    c.prepare(pc);
    const auto shots = pc.shots(c.script + "screen\n");
    // Guards shots[0] below; a failure here leaves the whole test, so later cases do not run.
    ASSERT_GE(shots.size(), 1u) << c.name;
    const ScreenShot& s = shots[0];
    EXPECT_EQ(s.text(1, 31, 18), "SysSWAP! Configure") << c.name;
    EXPECT_EQ(trimmed(s.rows[9]), "What is your Boot Drive?") << c.name;
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(trimmed(s.rows[2 + r]), c.rows[r]) << c.name;
    // Indexes are 0-based and screen rows 1-based: with two message rows this checks rows 5 to 9,
    // with none rows 2 to 9.
    for (size_t r = c.rows.empty() ? 1 : 2 + c.rows.size(); r <= 8; ++r)
      EXPECT_EQ(trimmed(s.rows[r]), "") << c.name << " row " << r + 1;
    // 0x1F is bright white (15) on blue (1).
    if (!c.rows.empty()) EXPECT_EQ(s.attribute(3, 1), 0x1F) << c.name;
  }
}

// Each character that would change what the CD command does is named in the dialog's first row:
// only a blank is said without "character", and every control character is one word.
TEST(FirstRunTrap, AHomeDirectoryThatCannotStandInACommandNamesTheCharacter) {
  const struct {
    const char* home;
    const char* reason;
  } cases[] = {
      {"C:\\A B", "it holds a blank"},
      {"C:\\A\tB", "it holds a control character"},
      {"C:\\A\x7F" "B", "it holds a control character"},
      {"C:\\A<B", "it holds a < character"},
      {"C:\\A>B", "it holds a > character"},
      {"C:\\A|B", "it holds a | character"},
      {"C:\\A&B", "it holds a & character"},
      {"C:\\A^B", "it holds a ^ character"},
      {"C:\\A\"B", "it holds a \" character"},
      {"C:\\A^B|C", "it holds a ^ character"},  // the first one is named
  };
  for (const auto& c : cases) {
    Pc pc;
    pc.run.setEnvironment("SYSSWAP", c.home);
    const auto shots = pc.shots("screen\n");
    ASSERT_GE(shots.size(), 1u) << c.home;
    // How the screen shows a control character is no concern here: the row's two ends are.
    const std::string row = trimmed(shots[0].rows[2]);
    const std::string end = std::string(" cannot be used: ") + c.reason;
    EXPECT_EQ(row.substr(0, 12), "SYSSWAP=C:\\A") << c.home;
    EXPECT_EQ(row.substr(row.size() - std::min(row.size(), end.size())), end) << c.home;
  }
  // A letter of the code page's upper half is no control character: only the missing directory
  // is reported.
  Pc pc;
  pc.run.setEnvironment("SYSSWAP", "C:\\A\x82" "B");
  const auto shots = pc.shots("screen\n");
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(trimmed(shots[0].rows[2]).find("cannot be used"), std::string::npos) << shots[0].rows[2];
}

// A COMSPEC that names no program, or too little memory to start it: nothing the dialog asks can
// mend that, so the run ends at once, naming the interpreter and why, and the settings file
// stays as it was.
TEST(FirstRunTrap, AnInterpreterThatCannotStartEndsTheRunWithTheSettingsUntouched) {
  const struct {
    const char* comspec;
    const char* error;
  } cases[] = {{"C:\\NOPE\\COMMAND.COM", "Path not found"},
               {"C:\\DOS\\COMMAND.COM", "File not found"},
               {"Q:\\COMMAND.COM", "Path not found"},
               {"C:\\DOS\\KEEP", "Out of memory"}};
  for (const auto& c : cases) {
    Pc pc;
    pc.run.writeFile("C:\\DOS\\KEEP", "");
    pc.run.setEnvironment("COMSPEC", c.comspec);
    if (std::string(c.error) == "Out of memory") {
      FaultPlan plan;  // the first command of the run: the drive change of the start-up
      plan.operation = 2;
      plan.error = dos_error::kOutOfMemory;
      pc.run.setFault(plan);
    }
    pc.run.run("line c\nline c:\\boot\nline c\nline n\nline y\n");
    EXPECT_EQ(pc.run.outcome().kind, Outcome::Kind::Exit) << c.comspec;
    EXPECT_EQ(std::string(pc.run.outcome().message.c_str()),
              std::string("SysSWAP! ended: the command interpreter ") + c.comspec +
                  " (COMSPEC) cannot be started: " + c.error)
        << c.comspec;
    EXPECT_EQ(pc.run.readFile("C:\\BOOT\\SYSSWAP.DAT"), kSettings) << c.comspec;
    EXPECT_EQ(pc.run.commands(), std::vector<std::string>{"C:"}) << c.comspec;
    EXPECT_EQ(pc.run.transcript().find("SysSWAP! Configure"), std::string::npos) << c.comspec;
  }
  // One that is there runs the commands.
  Pc pc;
  pc.run.writeFile("C:\\DOS\\COMMAND.COM", "");
  pc.run.setEnvironment("COMSPEC", "C:\\DOS\\COMMAND.COM");
  pc.run.run("key ESC\n");
  EXPECT_TRUE(pc.run.outcome().message.empty());
  EXPECT_EQ(pc.run.commands().back(), "CLS");
}
}  // namespace
