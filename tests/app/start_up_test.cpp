// Start-up: the directory commands, the settings read, and the mouse detection.
#include "app/start_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/virtual_run.h"

namespace {
std::string settingsWithHome(const std::string& home) {
  return dosLines({"C", home, "Cold Boot", "N", "N", "Stacker Not Present Or Not Found"});
}

using Commands = std::vector<std::string>;

// The commands up to and including the fourth: those that start-up itself gives.
Commands startUpCommands(VirtualRun& run) {
  Commands all = run.commands();
  if (all.size() > 4) all.resize(4);
  return all;
}

TEST(StartUp, HomeDirectoryCommandsComeFromSysswapAndThenFromTheSettings) {
  struct Case {
    const char* sysswap;
    const char* stored;
    const char* settingsDir;  // where the fixture puts SYSSWAP.DAT
    Commands expected;
  };
  const Case cases[] = {
      {"C:\\BOOT", "C:\\BOOT\\", "BOOT", {"C:", "CD\\BOOT", "C:", "CD\\BOOT"}},
      {"C:\\BOOT\\", "C:\\BOOT\\", "BOOT", {"C:", "CD\\BOOT", "C:", "CD\\BOOT"}},
      {"c:\\boot", "C:\\BOOT\\", "boot", {"c:", "CD\\boot", "C:", "CD\\BOOT"}},
      // A stored home without its backslash loses its last letter instead.
      {"C:\\BOOT", "C:\\BOOT", "BOOT", {"C:", "CD\\BOOT", "C:", "CD\\BOO"}},
      {"C:\\BOOT", "C:\\UTIL\\CFG\\", "BOOT", {"C:", "CD\\BOOT", "C:", "CD\\UTIL\\CFG"}},
      {"C:\\X", "C:\\X\\", "X", {"C:", "CD\\X", "C:", "CD\\X"}},
      // Blanks after the value (an invisible typo in SET) are no part of it.
      {"C:\\BOOT  ", "C:\\BOOT\\", "BOOT", {"C:", "CD\\BOOT", "C:", "CD\\BOOT"}},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    run.setEnvironment("SYSSWAP", c.sysswap);
    run.writeFile(std::string("C:\\") + c.settingsDir + "\\SYSSWAP.DAT", settingsWithHome(c.stored));
    run.run("");
    EXPECT_EQ(startUpCommands(run), c.expected) << c.sysswap << " / " << c.stored;
  }
}

TEST(StartUp, ARootHomeDirectoryCannotFormItsDirectoryCommand) {
  VirtualRun run;
  run.setEnvironment("SYSSWAP", "C:\\");
  run.run("");
  // The drive command runs; the directory command fails and the first-run dialog takes over.
  ASSERT_FALSE(run.commands().empty());
  EXPECT_EQ(run.commands()[0], "C:");
  EXPECT_EQ(run.commands().size(), 1u);
  const auto shots = VirtualRun::screens(run.transcript());
  ASSERT_FALSE(shots.empty());
  EXPECT_EQ(shots.back().text(1, 31, 18), "SysSWAP! Configure");
}

TEST(StartUp, MouseDetectionBeepsAndCallsTheDriverOnlyWhenOneIsThere) {
  struct Case {
    VirtualMouse::Model model;
    bool beeps;
    int driverCalls;  // reset and hide
  };
  const Case cases[] = {
      {VirtualMouse::Model::None, false, 0},
      {VirtualMouse::Model::Iret, false, 0},
      {VirtualMouse::Model::NoReset, true, 2},
      {VirtualMouse::Model::Present, true, 2},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    run.setMouse(c.model);
    run.setEnvironment("SYSSWAP", "C:\\BOOT");
    run.writeFile("C:\\BOOT\\SYSSWAP.DAT", settingsWithHome("C:\\BOOT\\"));
    const std::string transcript = run.run("");
    const bool beepFirst = transcript.rfind("beep\n", 0) == 0;
    EXPECT_EQ(beepFirst, c.beeps) << int(c.model);
    EXPECT_EQ(run.mouse().driverCalls(), c.driverCalls) << int(c.model);
  }
}

// Settings compare exactly: a 00h byte after "Warm Boot" or "Y" (a damaged file) is a character
// that does not match, so the restart stays cold and no Stacker detection runs.
TEST(StartUp, ASettingWithA00hByteMatchesNothing) {
  VirtualRun run;
  run.setEnvironment("SYSSWAP", "C:\\BOOT");
  run.writeFile("C:\\BOOT\\SYSSWAP.DAT",
                dosLines({"C", "C:\\BOOT\\", std::string("Warm Boot") + '\0', std::string("Y") + '\0',
                          "N", "C:\\STACKER\\"}));
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG", dosLines({"C:\\BOOT\\WORK", "Work", "Note"}));
  run.writeFile("C:\\BOOT\\WORK.BAT", "rem work\r\n");
  run.writeFile("C:\\BOOT\\WORK.SYS", "files=30\r\n");
  run.run("key ENTER\n");
  for (const std::string& command : run.commands())
    EXPECT_EQ(command.find("STACKER"), std::string::npos) << command;
  EXPECT_EQ(run.outcome().kind, Outcome::Kind::Restart);
  EXPECT_EQ(run.outcome().restart, RestartKind::Cold);
}

// A Down pressed while the Stacker report command runs moves the highlight; what Enter then
// installs is the entry the highlight shows.
TEST(StartUp, AMoveDuringTheStackerDetectionIsWhatEnterInstalls) {
  VirtualRun run;
  run.setEnvironment("SYSSWAP", "C:\\BOOT");
  run.writeFile("C:\\BOOT\\SYSSWAP.DAT", dosLines({"C", "C:\\BOOT\\", "Cold Boot", "Y", "N", "C:\\STACKER\\"}));
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG",
                dosLines({"C:\\BOOT\\WORK", "Work", "Note one", "C:\\BOOT\\GAMES", "Games", "Note two"}));
  for (const char* name : {"WORK", "GAMES"}) {
    run.writeFile(std::string("C:\\BOOT\\") + name + ".BAT", std::string("rem ") + name + "\r\n");
    run.writeFile(std::string("C:\\BOOT\\") + name + ".SYS", std::string("rem ") + name + "\r\n");
  }
  run.writeExecutable("C:\\STACKER\\STACKER", "#!/bin/sh\necho 'Drive C: was drive C'\n");
  run.run("during-command 5 key DOWN\nscreen\nkey ENTER\n");
  ASSERT_GE(run.commands().size(), 5u);
  ASSERT_EQ(run.commands()[4], "C:\\STACKER\\STACKER>C:\\BOOT\\STACKER.SWX");
  const auto shots = VirtualRun::screens(run.transcript());
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].attribute(9, 25), 0x1E);  // entry 2 highlighted
  EXPECT_EQ(shots[0].attribute(8, 25), 0x31);
  EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem GAMES\r\n");
  EXPECT_EQ(run.outcome().kind, Outcome::Kind::Restart);
}
}  // namespace
