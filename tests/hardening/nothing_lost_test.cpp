// Nothing lost: a switch installs both files of the pair or changes neither start-up file, and the
// backups hold exactly the start-up files that were in force before it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hardening/hardening_pc.h"

namespace {
// The backups an earlier switch left.
void withEarlierBackups(HardeningPc& pc) {
  installStandardPc(pc);
  pc.write("C:\\BOOT\\AUTOEXEC.SWX", "REM autoexec before the earlier switch\r\n");
  pc.write("C:\\BOOT\\CONFIG.SWX", "REM config before the earlier switch\r\n");
}

void setFirstFileBase(HardeningPc& pc, const std::string& fileBase) {
  pc.write("C:\\BOOT\\SYSSWAP.CFG", dosLines({fileBase, "Office", "Network drivers"}));
}

bool anyCopy(const std::string& transcript) {
  return transcript.find("\ncommand COPY ") != std::string::npos;
}

TEST(NothingLost, ARefusedPairChangesNoFileAtAll) {
  struct Case {
    const char* name;
    std::string fileBase;
    const char* removed;  // a file of the pair that is not there
  };
  const Case cases[] = {
      {"missing .BAT", "C:\\BOOT\\WORK", "C:\\BOOT\\WORK.BAT"},
      {"missing .SYS", "C:\\BOOT\\WORK", "C:\\BOOT\\WORK.SYS"},
      {"missing pair", "C:\\BOOT\\NONE", nullptr},
      {"blank in the name", "C:\\BOOT\\MY WORK", nullptr},
      {"redirection in the name", "C:\\BOOT\\WORK>C:\\AUTOEXEC.BAT", nullptr},
      {"a pipe in the name", "C:\\BOOT\\WORK|DEL", nullptr},
      {"a quote in the name", "C:\\BOOT\\\"WORK\"", nullptr},
      {"empty name", "", nullptr},
  };
  for (const Case& c : cases) {
    HardeningPc pc;
    withEarlierBackups(pc);
    setFirstFileBase(pc, c.fileBase);
    if (c.removed) std::remove(pc.hostPath(c.removed).c_str());
    const DriveFiles before = pc.files();
    const PcRun run = pc.run("key ENTER\nscreen\nkey ESC\n");
    EXPECT_TRUE(screenShows(run.transcript, "nothing was changed")) << c.name;
    EXPECT_FALSE(anyCopy(run.transcript)) << c.name;
    EXPECT_EQ(before, pc.files()) << c.name << "\n" << differences(before, pc.files());
  }
}

// Where the interpreter cannot be started at the first COPY, once or from then on: the run ends
// saying so, and nothing has changed.
TEST(NothingLost, AnInterpreterFailureAtTheFirstCopyEndsTheRunWithNothingChanged) {
  const std::string script = "key ENTER\nline C\nline C:\\BOOT\nline C\nline N\nline Y\n";
  HardeningPc probe;
  withEarlierBackups(probe);
  const PcRun baseline = probe.run(script);
  unsigned firstCopy = 0;
  for (unsigned n = 1; n <= baseline.operations.size() && !firstCopy; ++n)
    if (baseline.operations[n - 1].rfind("command COPY ", 0) == 0) firstCopy = n;
  ASSERT_NE(firstCopy, 0u);

  for (bool fromThenOn : {true, false}) {
    HardeningPc pc;
    withEarlierBackups(pc);
    const DriveFiles before = pc.files();
    FaultPlan plan;
    plan.operation = firstCopy;
    plan.fromThenOn = fromThenOn;
    plan.error = dos_error::kOutOfMemory;
    const PcRun run = pc.run(script, plan);
    EXPECT_FALSE(screenShows(run.transcript, "SysSWAP! Configure", "fault ")) << fromThenOn;
    EXPECT_NE(run.outcome.message.find(Text("(COMSPEC) cannot be started: Out of memory")), 0u)
        << fromThenOn;
    EXPECT_EQ(run.outcome.kind, Outcome::Kind::Exit) << fromThenOn;
    EXPECT_EQ(before, pc.files()) << differences(before, pc.files());
  }
}

TEST(NothingLost, TheBackupsHoldTheStartUpFilesInForceBeforeEachSwitch) {
  HardeningPc pc;
  withEarlierBackups(pc);
  const DriveFiles original = pc.files();
  ASSERT_EQ(pc.run("key ENTER\n").outcome.kind, Outcome::Kind::Restart);
  EXPECT_EQ(pc.read("C:\\BOOT\\AUTOEXEC.SWX"), original.at("C/AUTOEXEC.BAT"));
  EXPECT_EQ(pc.read("C:\\BOOT\\CONFIG.SWX"), original.at("C/CONFIG.SYS"));

  // The next run switches to GAMES: the backups are now the WORK pair that the first one installed.
  ASSERT_EQ(pc.run("key DOWN\nkey ENTER\n").outcome.kind, Outcome::Kind::Restart);
  EXPECT_EQ(pc.read("C:\\AUTOEXEC.BAT"), "REM games autoexec\r\n");
  EXPECT_EQ(pc.read("C:\\CONFIG.SYS"), "REM games config\r\n");
  EXPECT_EQ(pc.read("C:\\BOOT\\AUTOEXEC.SWX"), "REM work autoexec\r\n");
  EXPECT_EQ(pc.read("C:\\BOOT\\CONFIG.SWX"), "REM work config\r\n");
  // Nothing else on the drive changed in either run.
  DriveFiles expected = original;
  expected["C/AUTOEXEC.BAT"] = "REM games autoexec\r\n";
  expected["C/CONFIG.SYS"] = "REM games config\r\n";
  expected["C/BOOT/AUTOEXEC.SWX"] = "REM work autoexec\r\n";
  expected["C/BOOT/CONFIG.SWX"] = "REM work config\r\n";
  EXPECT_EQ(expected, pc.files()) << differences(expected, pc.files());
}
// A start-up file that was not in force has nothing to back up: a backup left by an earlier
// switch must not stand in for it, or restoring the backups brings back a file never in force.
TEST(NothingLost, AStartUpFileNotInForceLeavesNoEarlierBackupBehind) {
  for (const char* missing : {"CONFIG.SYS", "AUTOEXEC.BAT"}) {
    HardeningPc pc;
    withEarlierBackups(pc);
    std::remove(pc.hostPath(std::string("C:\\") + missing).c_str());
    ASSERT_EQ(pc.run("key ENTER\n").outcome.kind, Outcome::Kind::Restart) << missing;
    const std::string backup =
        std::string("C:\\BOOT\\") + (missing[0] == 'C' ? "CONFIG.SWX" : "AUTOEXEC.SWX");
    EXPECT_EQ(pc.read(backup), "") << missing << " was not in force, yet " << backup << " holds a file";
  }
}
}  // namespace
