// Stacker host-drive detection in whole runs on the virtual PC, with a stand-in Stacker utility
// that prints a report, and the not-found path that follows a failed detection.
#include "switching/stacker_detection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/virtual/key_names.h"
#include "support/core_fixture.h"
#include "support/virtual_run.h"

namespace {
const std::string kNotPresent = "Stacker Not Present Or Not Found";
const std::string kWaitLine = "    One moment please...    ";

// A stand-in for the Stacker utility that prints `report` as it stands.
std::string standIn(const std::string& report) {
  return "#!/bin/sh\nprintf '%s' '" + report + "'\n";
}

// SYSSWAP = C:\BOOT, a one-entry menu with its start-up files, Stacker settings.
struct StackerRun {
  explicit StackerRun(const std::vector<std::string>& settings) {
    pc.setEnvironment("SYSSWAP", "C:\\BOOT");
    pc.writeFile("C:\\BOOT\\SYSSWAP.CFG", dosLines({"C:\\BOOT\\WORK", "Work", "Note"}));
    pc.writeFile("C:\\BOOT\\WORK.BAT", "rem work\r\n");
    pc.writeFile("C:\\BOOT\\WORK.SYS", "files=30\r\n");
    pc.writeFile("C:\\BOOT\\SYSSWAP.DAT", dosLines(settings));
    pc.writeFile("C:\\AUTOEXEC.BAT", "rem old\r\n");
    pc.writeFile("C:\\CONFIG.SYS", "files=20\r\n");
    pc.writeFile("C:\\BOOT\\AUTOEXEC.1ST", "rem first\r\n");
    pc.writeFile("C:\\BOOT\\CONFIG.1ST", "files=10\r\n");
    for (char host : {'D', 'E', 'F', 'G', 'H'}) pc.mapDrive(host);  // the hosts the reports name
  }
  void run(const std::string& script) {
    transcript = pc.run(script);
    shots = VirtualRun::screens(transcript);
  }
  bool ran(const std::string& command) const {
    const auto c = pc.commands();
    return std::find(c.begin(), c.end(), command) != c.end();
  }
  int beeps() const {
    int n = 0;
    for (size_t at = 0; (at = transcript.find("\nbeep\n", at)) != std::string::npos; ++at) ++n;
    return n;
  }
  VirtualRun pc;
  std::string transcript;
  std::vector<ScreenShot> shots;
};

const std::vector<std::string> kStacked = {"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"};

struct ReportCase {
  const char* name;
  const char* bootDrive;
  std::string report;
  const char* host;
  std::string row5;  // columns 28-55
};

TEST(StackerDetection, TheFirstMatchingItemGivesTheHostAndTheSwitchUsesIt) {
  const ReportCase cases[] = {
      {"among other lines", "C", "Stacker drive report\nDrive D: was drive E\nDrive C: was drive D, 2.0:1\n", "D",
       "Stacker Boot Drive is D.    "},
      {"first match decides", "C", "Drive C: was drive E\nDrive C: was drive F\n", "E", "Stacker Boot Drive is E.    "},
      {"later in an item", "C", "  Note: Drive C: was drive G now\n", "G", "Stacker Boot Drive is G.    "},
      {"second item of a line", "C", "Drive A: was drive B, Drive C: was drive H\n", "H", "Stacker Boot Drive is H.    "},
      {"no match", "C", "Nothing to report\n", "C", kWaitLine},
      {"empty report", "C", "", "C", kWaitLine},
      {"boot drive in lower case", "c", "Drive C: was drive D\n", "c", kWaitLine},
      {"item ends with the searched text", "C", "\"Drive C: was drive \"\n", "", "Stacker Boot Drive is ..    "},
  };
  for (const ReportCase& c : cases) {
    std::vector<std::string> settings = kStacked;
    settings[0] = c.bootDrive;
    StackerRun s(settings);
    s.pc.writeExecutable("C:\\STACKER\\STACKER", standIn(c.report));
    s.run("screen\nkey ENTER\n");
    ASSERT_GE(s.shots.size(), 1u) << c.name;
    EXPECT_EQ(s.shots[0].text(5, 28, 28), c.row5) << c.name;
    const auto commands = s.pc.commands();
    ASSERT_GE(commands.size(), 6u) << c.name;
    EXPECT_EQ(commands[4], "C:\\STACKER\\STACKER>C:\\BOOT\\STACKER.SWX") << c.name;
    EXPECT_EQ(commands[5], "DEL STACKER.SWX >NUL") << c.name;
    if (std::string(c.host).empty()) {
      // No letter to copy onto: the switch is refused before its first COPY.
      EXPECT_EQ(s.pc.console().rowText(21).substr(0, 43), "Stacker host drive \"\" is not a drive letter") << c.name;
      EXPECT_EQ(commands.size(), 6u) << c.name;
      continue;
    }
    ASSERT_GE(commands.size(), 11u) << c.name;
    // The switch's fifth copy, after the two backups and the two copies onto the boot drive.
    EXPECT_EQ(commands[10], "COPY C:\\BOOT\\WORK.BAT " + std::string(c.host) + ":\\AUTOEXEC.BAT >NUL") << c.name;
    EXPECT_FALSE(s.pc.fileExists("C:\\BOOT\\STACKER.SWX")) << c.name;
    EXPECT_EQ(s.pc.outcome().kind, Outcome::Kind::Restart) << c.name;
  }
}

TEST(StackerDetection, NotRunUnlessStackerIsExactlyY) {
  for (const char* installed : {"N", "y", ""}) {
    std::vector<std::string> settings = kStacked;
    settings[3] = installed;
    StackerRun s(settings);
    s.pc.writeExecutable("C:\\STACKER\\STACKER", standIn("Drive C: was drive D\n"));
    s.run("screen\nkey ESC\n");
    const std::vector<std::string> expected = {"C:", "CD\\BOOT", "C:", "CD\\BOOT", "CLS"};
    EXPECT_EQ(s.pc.commands(), expected) << "'" << installed << "'";
    ASSERT_GE(s.shots.size(), 1u);
    EXPECT_EQ(s.shots[0].text(5, 28, 28), std::string(28, ' ')) << "'" << installed << "'";
  }
}

// A Stacker directory from which no report command can be formed is a report without a matching
// item: nothing runs, the wait line stays, the host is the boot drive. Above all the dialog's own
// value for a drive that is not stacked must not lock the menu in the not-found path.
TEST(StackerDetection, ADirectoryThatCannotFormTheReportCommandIsAReportWithoutAMatch) {
  const struct {
    const char* stacked;
    std::string stackerDir;
  } cases[] = {
      {"N", kNotPresent}, {"Y", kNotPresent}, {"Y", "DEL\\BOOT\\"}, {"Y", "ERASE\\"},
      {"Y", "C:\\A>B\\"}, {"Y", "STACKER\\"}, {"Y", ""}, {"Y", "C:STACKER\\"},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.stacked) + " '" + c.stackerDir + "'";
    StackerRun s({"C", "C:\\BOOT\\", "Cold Boot", "Y", c.stacked, c.stackerDir});
    s.run("screen\nkey ENTER\n");
    ASSERT_GE(s.shots.size(), 1u) << what;
    EXPECT_EQ(s.shots[0].text(5, 28, 28), kWaitLine) << what;
    std::vector<std::string> expected = {"C:", "CD\\BOOT", "C:", "CD\\BOOT",
                                         "COPY C:\\AUTOEXEC.BAT C:\\BOOT\\AUTOEXEC.SWX >NUL",
                                         "COPY C:\\CONFIG.SYS C:\\BOOT\\CONFIG.SWX >NUL"};
    if (std::string(c.stacked) != "Y")
      for (const char* copy : {"COPY C:\\BOOT\\WORK.BAT C:\\AUTOEXEC.BAT >NUL",
                               "COPY C:\\BOOT\\WORK.SYS C:\\CONFIG.SYS >NUL"})
        expected.push_back(copy);
    else  // the host is the boot drive: its files are kept a second time, then the copies
      for (const char* copy : {"COPY C:\\AUTOEXEC.BAT C:\\BOOT\\AUTOEXEC.HSX >NUL",
                               "COPY C:\\CONFIG.SYS C:\\BOOT\\CONFIG.HSX >NUL",
                               "COPY C:\\BOOT\\WORK.BAT C:\\AUTOEXEC.BAT >NUL",
                               "COPY C:\\BOOT\\WORK.SYS C:\\CONFIG.SYS >NUL",
                               "COPY C:\\BOOT\\WORK.BAT C:\\AUTOEXEC.BAT >NUL",
                               "COPY C:\\BOOT\\WORK.SYS C:\\CONFIG.SYS >NUL",
                               "COPY C:\\BOOT\\WORK.BAT C:\\AUTOEXEC._SB >NUL",
                               "COPY C:\\BOOT\\WORK.SYS C:\\CONFIG._SB >NUL"})
        expected.push_back(copy);
    EXPECT_EQ(s.pc.commands(), expected) << what;
    EXPECT_EQ(s.beeps(), 0) << what;
    EXPECT_EQ(s.pc.outcome().kind, Outcome::Kind::Restart) << what;
  }
}

struct FailureCase {
  const char* name;
  std::vector<std::string> settings;
  std::string fix;  // the answers given in the editor
  std::vector<std::string> commands;  // up to the deletion of the report
};

// A failed detection: the notice, the editor, then the menu again with the settings as the editor
// left them. No key trap acts until the menu is back: F1 pressed in the editor is served then.
TEST(StackerDetection, AFailureShowsTheNoticeOpensTheEditorAndTheMenuComesBack) {
  const FailureCase cases[] = {
      {"report cannot be opened", {"C", "C:\\GONE\\", "Cold Boot", "Y", "Y", "C:\\GOOD\\"}, "key 2\nline c:\\boot\n",
       {"C:", "CD\\BOOT", "C:", "CD\\GONE", "C:\\GOOD\\STACKER>C:\\GONE\\STACKER.SWX",
        "C:\\GOOD\\STACKER>C:\\BOOT\\STACKER.SWX", "DEL STACKER.SWX >NUL"}},
      {"report command too long", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\" + std::string(110, 'S') + "\\"},
       "key 6\nline c:\\good\n",
       {"C:", "CD\\BOOT", "C:", "CD\\BOOT", "C:\\GOOD\\STACKER>C:\\BOOT\\STACKER.SWX", "DEL STACKER.SWX >NUL"}},
      {"report ends before an item", {"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\BAD\\"}, "key 6\nline c:\\good\n",
       {"C:", "CD\\BOOT", "C:", "CD\\BOOT", "C:\\BAD\\STACKER>C:\\BOOT\\STACKER.SWX",
        "C:\\GOOD\\STACKER>C:\\BOOT\\STACKER.SWX", "DEL STACKER.SWX >NUL"}},
  };
  for (const FailureCase& c : cases) {
    StackerRun s(c.settings);
    s.pc.writeExecutable("C:\\GOOD\\STACKER", standIn("Drive C: was drive D\n"));
    s.pc.writeExecutable("C:\\BAD\\STACKER", standIn("nothing\n   "));
    // Two seconds after the notice the editor is there; F1 pressed in it stays pending.
    s.run("screen\nwait 2\nscreen\nkey F1\nscreen\n" + c.fix + "key ESC\nscreen\nkey ENTER\n");
    ASSERT_GE(s.shots.size(), 4u) << c.name;
    const ScreenShot& notice = s.shots[0];
    EXPECT_EQ(notice.text(5, 28, 30), "Stacker Not Found. Check Setup") << c.name;
    EXPECT_EQ(notice.text(21, 1, 80), std::string(80, ' ')) << c.name;
    EXPECT_EQ(notice.attribute(21, 1), 0x71) << c.name;  // the note line's colours
    EXPECT_EQ(notice.attribute(21, 79), 0x71) << c.name;
    EXPECT_EQ(notice.attribute(21, 80), 0x17) << c.name;
    EXPECT_EQ(s.beeps(), 2) << c.name;
    EXPECT_NE(s.shots[1].rows[2].find("SysSWAP! Configuration"), std::string::npos) << c.name;
    EXPECT_EQ(s.shots[2].rows[23], "\u2551" + std::string(78, ' ') + "\u2551") << c.name << ": F1 served in the editor";
    EXPECT_EQ(s.shots[3].text(5, 28, 28), "Stacker Boot Drive is D.    ") << c.name;
    auto commands = s.pc.commands();
    ASSERT_GE(commands.size(), c.commands.size()) << c.name;
    commands.resize(c.commands.size());
    EXPECT_EQ(commands, c.commands) << c.name;
    EXPECT_TRUE(s.ran("COPY C:\\BOOT\\WORK.BAT D:\\AUTOEXEC.BAT >NUL")) << c.name;
    // F1, held through the editor, took effect in the menu.
    EXPECT_EQ(s.pc.outcome().kind, Outcome::Kind::Restart) << c.name;
    EXPECT_EQ(s.pc.outcome().restart, RestartKind::Warm) << c.name;
  }
}

TEST(StackerDetection, EachDetectionStartsAfreshAfterF3) {
  StackerRun s(kStacked);
  // Reports the host once only.
  const std::string marker = s.pc.hostPath("C:\\BOOT\\ONCE");
  s.pc.writeFile("C:\\BOOT\\ONCE", "");
  s.pc.writeExecutable("C:\\STACKER\\STACKER",
                       "#!/bin/sh\nif [ -f '" + marker + "' ]; then rm '" + marker + "'; echo 'Drive C: was drive D'; fi\n");
  s.run("screen\nkey F3\nkey ESC\nscreen\nkey ENTER\n");
  ASSERT_GE(s.shots.size(), 2u);
  EXPECT_EQ(s.shots[0].text(5, 28, 28), "Stacker Boot Drive is D.    ");
  EXPECT_EQ(s.shots[1].text(5, 28, 28), kWaitLine);
  const auto commands = s.pc.commands();
  ASSERT_GE(commands.size(), 13u);
  EXPECT_EQ(commands[12], "COPY C:\\BOOT\\WORK.BAT C:\\AUTOEXEC.BAT >NUL");
}

// ---- F3 and the open report ----

CoreFixture* fixture = nullptr;
std::string whenF3Ran;

RawKey named(const char* name) {
  RawKey key;
  EXPECT_TRUE(rawKeyForName(name, 0, key)) << name;
  return key;
}

TEST(StackerDetection, F3PressedWhileTheReportIsInUseWaitsForTheEndOfTheDetection) {
  CoreFixture core;
  fixture = &core;
  whenF3Ran.clear();
  core.writeFile("STACKER/STACKER", standIn("Drive C: was drive D\n"));
  chmod(core.hostPath("STACKER/STACKER").c_str(), 0755);
  core.writeFile("BOOT/KEEP", "");
  Settings& s = core.program().settings;
  s = Settings{"C", "C:\\BOOT\\", "Cold Boot", "Y", "Y", "C:\\STACKER\\"};
  core.run([](Program& p) {
    Runtime& rt = p.rt;
    rt.runCommand("CD\\BOOT");
    // F1 is served at the detection's first step, before the report is made; the F3 it presses
    // comes in at the next step, while the report is read.
    rt.armKeyTrap(TrapKey::F1, [](Program&) { fixture->console.press(named("F3")); }, false);
    rt.armKeyTrap(TrapKey::F3, [](Program& q) {
      whenF3Ran = std::string("host '") + std::string(q.stackerHostDrive ? 1 : 0, q.stackerHostDrive) + "', report " +
                  (std::ifstream(fixture->hostPath("BOOT/STACKER.SWX")) ? "still there" : "deleted");
    }, false);
    fixture->console.press(named("F1"));
    detectStackerHost(p);
    rt.step();
  });
  EXPECT_EQ(whenF3Ran, "host 'D', report deleted");
}
}  // namespace
