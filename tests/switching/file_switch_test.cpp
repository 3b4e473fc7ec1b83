// The switch: its command lines, progress lines, the Stacker condition, refused pairs and
// settings, and F3 held while the files are copied.
#include "switching/file_switch.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/virtual/key_names.h"
#include "program/program.h"
#include "support/interpreter_pc.h"
#include "support/virtual_run.h"
#include "switching/switch_fixture.h"

namespace {
using namespace switch_pc;

// The four commands of a switch to C:\BOOT\<base> on boot drive C.
Lines switchOnC(const std::string& base) {
  return {"COPY C:\\AUTOEXEC.BAT C:\\BOOT\\AUTOEXEC.SWX >NUL",
          "COPY C:\\CONFIG.SYS C:\\BOOT\\CONFIG.SWX >NUL",
          "COPY C:\\BOOT\\" + base + ".BAT C:\\AUTOEXEC.BAT >NUL",
          "COPY C:\\BOOT\\" + base + ".SYS C:\\CONFIG.SYS >NUL"};
}

TEST(FileSwitch, TheHeadlessRunnerSwitchesTheFilesOfTheTypicalRun) {
  VirtualRun run;
  install(run);
  const std::string script = run.hostPath("C:\\SCRIPT.TXT");
  run.writeFile("C:\\SCRIPT.TXT", "key DOWN\nkey ENTER\n");
  const std::string command = "SYSSWAP='C:\\BOOT' SYSSWAP_DRIVE_C='" + run.mapDrive('C') + "' '" +
                              SYSSWAP_HEADLESS + "' '" + script + "'";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  Lines transcript;
  char line[512];
  while (fgets(line, sizeof line, out)) {
    std::string l(line);
    if (!l.empty() && l.back() == '\n') l.pop_back();
    if (l.empty() || l[0] != '|') transcript.push_back(l);  // screen rows left out
  }
  EXPECT_EQ(pclose(out), 0);
  Lines expected = {"command C:", "command CD\\BOOT", "command C:", "command CD\\BOOT",
                    "poke 0000:0417 00"};
  for (const std::string& c : switchOnC("GAMES")) expected.push_back("command " + c);
  // The journal's flush after the backups, and after its removal once the pair is checked.
  expected.insert(expected.begin() + 7, "diskreset");
  expected.insert(expected.end(), {"diskreset", "diskreset", "poke 0000:0472 34",
                                   "poke 0000:0473 13", "cmos 0F 00", "reset controller", "screen",
                                   "restart cold"});
  EXPECT_EQ(transcript, expected);
  EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem GAMES batch\r\n");
  EXPECT_EQ(run.readFile("C:\\CONFIG.SYS"), "rem GAMES config\r\n");
  EXPECT_EQ(run.readFile("C:\\BOOT\\AUTOEXEC.SWX"), "rem old batch\r\n");
  EXPECT_EQ(run.readFile("C:\\BOOT\\CONFIG.SWX"), "rem old config\r\n");
}

TEST(FileSwitch, ProgressLinesWithAndWithoutARestart) {
  struct Case {
    const char* keys;
    const char* row14;
  };
  const Case cases[] = {
      {"key F2\nkey ENTER\n", "    Copying Files........"},
      {"key ENTER\n", "                         "},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    install(run);
    // The screen is taken during the final wait, after the copies.
    const auto shots = VirtualRun::screens(run.run(std::string(c.keys) + "screen\n"));
    ASSERT_GE(shots.size(), 1u) << c.keys;
    const ScreenShot& s = shots[0];
    EXPECT_EQ(s.text(13, 30, 26), "SysSWAP!ing In Progress...") << c.keys;
    EXPECT_EQ(s.text(14, 30, 25), c.row14) << c.keys;
    EXPECT_EQ(s.text(15, 30, 26), "...Updating Boot Drive    ") << c.keys;
    EXPECT_EQ(s.attribute(13, 30), 0x17);
    EXPECT_EQ(s.rows[16], std::string(80, ' ')) << c.keys;  // no Stacker line
    EXPECT_EQ(copies(run), switchOnC("WORK")) << c.keys;
  }
}

TEST(FileSwitch, AStackerBootDriveAlsoGetsTheHostDriveAndTheSecondNames) {
  struct Case {
    const char* installed;
    const char* stacked;
    bool stackerCommands;
  };
  const Case cases[] = {{"Y", "Y", true}, {"Y", "N", false}, {"y", "Y", false}};
  for (const Case& c : cases) {
    VirtualRun run;
    install(run, settings("C", c.installed, c.stacked, "C:\\STACKER\\"));
    run.mapDrive('D');
    run.writeExecutable("C:\\STACKER\\STACKER.COM", "#!/bin/sh\necho 'Drive C: was drive D'\n");
    const auto shots = VirtualRun::screens(run.run("key ENTER\nscreen\n"));
    ASSERT_GE(shots.size(), 1u) << c.installed << c.stacked;
    Lines expected = switchOnC("WORK");
    if (c.stackerCommands) {
      expected.insert(expected.end(), {
                                          "COPY C:\\BOOT\\WORK.BAT D:\\AUTOEXEC.BAT >NUL",
                                          "COPY C:\\BOOT\\WORK.SYS D:\\CONFIG.SYS >NUL",
                                          "COPY C:\\BOOT\\WORK.BAT C:\\AUTOEXEC._SB >NUL",
                                          "COPY C:\\BOOT\\WORK.SYS C:\\CONFIG._SB >NUL",
                                      });
    }
    EXPECT_EQ(copies(run), expected) << c.installed << c.stacked;
    EXPECT_EQ(shots[0].text(17, 30, 30),
              c.stackerCommands ? "...Updating Stacker Boot Drive" : std::string(30, ' '));
    if (c.stackerCommands) {
      EXPECT_EQ(run.readFile("D:\\AUTOEXEC.BAT"), "rem WORK batch\r\n");
      EXPECT_EQ(run.readFile("C:\\CONFIG._SB"), "rem WORK config\r\n");
    }
  }
}

TEST(FileSwitch, APairThatCannotBeInstalledIsRefusedAndTheMenuGoesOn) {
  struct Case {
    std::string fileBase;  // entry 2
    bool batchThere, configThere;
    std::string message;
  };
  const Case cases[] = {
      {"C:\\BOOT\\HALF", true, false, "C:\\BOOT\\HALF.SYS not found - nothing was changed"},
      {"C:\\BOOT\\HALF", false, true, "C:\\BOOT\\HALF.BAT not found - nothing was changed"},
      {"C:\\BOOT\\A B", true, true, "Entry 2 (Other): its file base is not a valid file name - nothing was changed"},
      {"C:\\BOOT\\X>NUL", false, false, "Entry 2 (Other): its file base is not a valid file name - nothing was changed"},
      {"C:\\BOOT\\X&DEL", false, false, "Entry 2 (Other): its file base is not a valid file name - nothing was changed"},
      {"C:\\BOOT\\X|Y", false, false, "Entry 2 (Other): its file base is not a valid file name - nothing was changed"},
      {"\"C:\\BOOT\\X\"", false, false, "Entry 2 (Other): its file base is not a valid file name - nothing was changed"},
      // An empty file base would make ".BAT" a command argument.
      {"", false, false, "Entry 2 (Other) has no file base - nothing was changed"},
      // DOS opens a device for these names, whatever the directory or extension: the pair
      // check would pass and the start-up files would become empty.
      {"C:\\BOOT\\NUL", true, true, "Entry 2 (Other): its file base names a DOS device - nothing was changed"},
      {"NUL", false, false, "Entry 2 (Other): its file base names a DOS device - nothing was changed"},
      {"C:\\com1.x", false, false, "Entry 2 (Other): its file base names a DOS device - nothing was changed"},
      {"C:\\BOOT\\CLOCK$", false, false, "Entry 2 (Other): its file base names a DOS device - nothing was changed"},
      // 95 characters: its COPY line would be one over the interpreter's limit.
      {"C:\\" + std::string(92, 'A'), true, true, "Entry 2 (Other): its file base is too long - nothing was changed"},
      // The whole base counts, however long: what stands at its end, and a blank anywhere.
      {"C:\\" + std::string(200, 'A'), false, false, "Entry 2 (Other): its file base is too long - nothing was changed"},
      {"C:\\" + std::string(200, 'A') + "\\NUL", false, false, "Entry 2 (Other): its file base names a DOS device - nothing was changed"},
      {"C:\\" + std::string(200, 'A') + " B", false, false, "Entry 2 (Other): its file base is not a valid file name - nothing was changed"},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    install(run);
    run.writeFile("C:\\BOOT\\SYSSWAP.CFG",
                  dosLines({"C:\\BOOT\\WORK", "Office", "Network", c.fileBase, "Other", "Note"}));
    if (c.batchThere) run.writeFile(std::string(c.fileBase) + ".BAT", "rem\r\n");
    if (c.configThere) run.writeFile(std::string(c.fileBase) + ".SYS", "rem\r\n");
    const std::string transcript = run.run("key DOWN\nkey ENTER\nscreen\nkey UP\nkey ENTER\n");
    const auto shots = VirtualRun::screens(transcript);
    ASSERT_GE(shots.size(), 1u) << c.fileBase;
    const ScreenShot& s = shots[0];
    std::string row21 = c.message;
    row21.resize(79, ' ');
    EXPECT_EQ(s.rows[20].substr(0, 79), row21) << c.fileBase;
    EXPECT_EQ(s.attribute(21, 1), 0x74);
    EXPECT_EQ(s.attribute(21, 79), 0x74);
    EXPECT_EQ(s.attribute(21, 80), 0x17);
    EXPECT_EQ(s.text(2, 33, 14), "SysSWAP! V.2.1") << c.fileBase;  // the menu stays
    const size_t beep = transcript.find("beep\n");
    EXPECT_LT(beep, transcript.find("command COPY")) << c.fileBase;
    // Nothing was copied for entry 2; entry 1, chosen next, is switched as usual.
    EXPECT_EQ(copies(run), switchOnC("WORK")) << c.fileBase;
  }
}

// One under the refused 95 characters: the COPY line onto C:\AUTOEXEC.BAT is exactly as long
// as the interpreter takes.
TEST(FileSwitch, TheLongestFileBaseWhoseCopyLinesFitIsSwitched) {
  const std::string base = "C:\\" + std::string(91, 'A');
  VirtualRun run;
  install(run);
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG",
                dosLines({"C:\\BOOT\\WORK", "Office", "Network", base, "Long", "Note"}));
  run.writeFile(base + ".BAT", "rem long batch\r\n");
  run.writeFile(base + ".SYS", "rem long config\r\n");
  run.run("key DOWN\nkey ENTER\n");
  const Lines c = copies(run);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[2], "COPY " + base + ".BAT C:\\AUTOEXEC.BAT >NUL");
  EXPECT_EQ(c[2].size(), 124u);
  EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem long batch\r\n");
  EXPECT_EQ(run.readFile("C:\\CONFIG.SYS"), "rem long config\r\n");
}

// The backup's COPY line is the longest that names the home directory: at 86 characters it is
// exactly as long as the interpreter takes, one more is a setting to mend.
TEST(FileSwitch, TheLongestHomeDirectoryWhoseCopyLinesFitIsUsed) {
  for (const unsigned length : {86u, 87u}) {
    const std::string dir = "C:\\" + std::string(length - 4, 'H');
    const std::string home = dir + "\\";
    VirtualRun run;
    run.setEnvironment("SYSSWAP", dir);
    run.writeFile(home + "SYSSWAP.DAT",
                  dosLines({"C", home, "Cold Boot", "N", "N", "Stacker Not Present Or Not Found"}));
    run.writeFile(home + "SYSSWAP.CFG", dosLines({home + "WORK", "Office", "Network"}));
    run.writeFile(home + "WORK.BAT", "rem WORK batch\r\n");
    run.writeFile(home + "WORK.SYS", "rem WORK config\r\n");
    run.writeFile("C:\\AUTOEXEC.BAT", "rem old batch\r\n");
    run.writeFile("C:\\CONFIG.SYS", "rem old config\r\n");
    const auto shots = VirtualRun::screens(run.run("key ENTER\nscreen\n"));
    ASSERT_GE(shots.size(), 1u) << length;
    const Lines c = copies(run);
    if (length == 86) {
      // The first switch on this PC: the user's own files are kept first, then the backups.
      ASSERT_GE(c.size(), 3u);
      EXPECT_EQ(c[2], "COPY C:\\AUTOEXEC.BAT " + home + "AUTOEXEC.SWX >NUL");
      EXPECT_EQ(c[2].size(), 124u);
      EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem WORK batch\r\n");
    } else {
      EXPECT_TRUE(c.empty()) << c[0];
      EXPECT_EQ(shots[0].text(1, 31, 18), "SysSWAP! Configure");
    }
  }
}

TEST(FileSwitch, ARefusalNamesAsMuchOfTheLongestTitleAsItsRowHolds) {
  std::string title;
  for (char c = 'a'; title.size() < 255; c = c == 'z' ? 'a' : c + 1) title += c;
  VirtualRun run;
  install(run);
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG",
                dosLines({"C:\\BOOT\\WORK", "Office", "Network", "", title, "Note"}));
  const auto shots = VirtualRun::screens(run.run("key DOWN\nkey ENTER\nscreen\n"));
  ASSERT_GE(shots.size(), 1u);
  // The reason cut to leave room for its ending in the row's 79 columns.
  EXPECT_EQ(shots[0].rows[20].substr(0, 79),
            ("Entry 2 (" + title).substr(0, 57) + " - nothing was changed");
}

TEST(FileSwitch, APairThatCannotBeReadForAnotherReasonIsRefusedNamingIt) {
  VirtualRun probe;
  install(probe);
  probe.run("key DOWN\nkey ENTER\n");
  const auto& ops = probe.operations();
  unsigned opening = 0;
  for (unsigned i = 0; i < ops.size() && !opening; ++i)
    if (ops[i].find("GAMES.BAT") != std::string::npos) opening = i + 1;
  ASSERT_NE(opening, 0u);

  VirtualRun run;
  install(run);
  FaultPlan plan;
  plan.operation = opening;
  plan.error = dos_error::kDiskNotReady;
  run.setFault(plan);
  const auto shots = VirtualRun::screens(run.run("key DOWN\nkey ENTER\nscreen\n"));
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(21, 1, 55), "C:\\BOOT\\GAMES.BAT: Disk not ready - nothing was changed");
  EXPECT_TRUE(copies(run).empty());
}

TEST(FileSwitch, ABootDriveThatIsNotADriveIsRefusedBeforeAnyCopy) {
  struct Case {
    const char* bootDrive;
    const char* message;
  };
  const Case cases[] = {
      {"Q", "Drive Q: Invalid drive specification - nothing was changed"},
      {"", "Boot drive \"\" in SYSSWAP.DAT is not a letter - nothing was changed"},
      {"C:", "Boot drive \"C:\" in SYSSWAP.DAT is not a letter - nothing was changed"},
      {"C&", "Boot drive \"C&\" in SYSSWAP.DAT is not a letter - nothing was changed"},
      // A long value is shown by its first eight characters.
      {"ABCDEFGH", "Boot drive \"ABCDEFGH\" in SYSSWAP.DAT is not a letter - nothing was changed"},
      {"ABCDEFGHI",
       "Boot drive \"ABCDEFGH...\" in SYSSWAP.DAT is not a letter - nothing was changed"},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    install(run, settings(c.bootDrive));
    run.writeFile("C:\\BOOT\\AUTOEXEC.SWX", "rem earlier backup\r\n");
    const auto shots = VirtualRun::screens(run.run("key ENTER\nscreen\n"));
    ASSERT_GE(shots.size(), 1u) << c.bootDrive;
    EXPECT_EQ(shots[0].text(21, 1, static_cast<int>(std::string(c.message).size())), c.message);
    EXPECT_TRUE(copies(run).empty()) << c.bootDrive;
    EXPECT_EQ(run.readFile("C:\\BOOT\\AUTOEXEC.SWX"), "rem earlier backup\r\n") << c.bootDrive;
    EXPECT_NE(run.outcome().kind, Outcome::Kind::Restart) << c.bootDrive;
  }
}

// The number of the first COPY among the operations of a run of `script`.
unsigned firstCopyOf(const std::string& script) {
  VirtualRun probe;
  install(probe);
  probe.run(script);
  for (unsigned i = 0; i < probe.operations().size(); ++i)
    if (probe.operations()[i].rfind("command COPY ", 0) == 0) return i + 1;
  return 0;
}

// A COPY whose interpreter cannot be started meets the trap in force. After a move that is the
// error screen; under the first-run trap the dialog runs, and the switch is formed again from
// its answers: the new boot drive and home directory.
// A first COPY whose interpreter cannot be started meets the trap in force: TRAP01 after a move,
// and before any move the first-run trap, which ends the run instead of asking the setup
// questions that cannot start it. Nothing is changed either way.
TEST(FileSwitch, AFailedFirstCopyMeetsTheTrapInForceAndChangesNothing) {
  FaultPlan plan;
  plan.error = dos_error::kOutOfMemory;
  {
    VirtualRun run;
    install(run);
    plan.operation = firstCopyOf("key DOWN\nkey ENTER\n");
    ASSERT_NE(plan.operation, 0u);
    run.setFault(plan);
    run.run("key DOWN\nkey ENTER\n");
    EXPECT_EQ(run.console().rowText(14).substr(24, 24), "ENDING PROGRAM AT TRAP01");
    EXPECT_EQ(run.outcome().kind, Outcome::Kind::Exit);
    EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem old batch\r\n");
  }
  {
    VirtualRun run;
    install(run);
    plan.operation = firstCopyOf("key ENTER\n");
    ASSERT_NE(plan.operation, 0u);
    run.setFault(plan);
    run.run("key ENTER\nline d\nline c:\\other\nline C\nline N\nline Y\n");
    EXPECT_EQ(std::string(run.outcome().message.c_str()),
              "SysSWAP! ended: the command interpreter \\COMMAND.COM (COMSPEC) cannot be started: "
              "Out of memory");
    EXPECT_EQ(run.transcript().find("What is your Boot Drive"), std::string::npos);
    EXPECT_EQ(copies(run).size(), 1u);
    EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem old batch\r\n");
    EXPECT_FALSE(run.fileExists("C:\\BOOT\\AUTOEXEC.SWX"));
  }
}

// The number of the operation among those of a run of `script` that starts with `prefix`.
unsigned operationOf(const std::string& script, const std::string& prefix) {
  VirtualRun probe;
  install(probe);
  probe.run(script);
  for (unsigned i = 0; i < probe.operations().size(); ++i)
    if (probe.operations()[i].rfind(prefix, 0) == 0) return i + 1;
  return 0;
}

// The first operation of a plain Enter that starts with `struck`, a COPY, writes only part of its
// source and says nothing.
void cutCopy(VirtualRun& run, const std::string& struck) {
  FaultPlan plan;
  plan.operation = operationOf("key ENTER\n", struck);
  ASSERT_NE(plan.operation, 0u) << struck;
  plan.kind = FaultKind::CopyCut;
  run.setFault(plan);
}

// A copy onto the boot drive that comes out wrong: the files in force go back, a screen of its
// own says so, and a key returns to the menu. When even putting back fails, the screen says
// where each file's previous contents are. Stop requests were held only meanwhile.
TEST(FileSwitch, AFailedCopyOntoTheBootDriveIsPutBackAndReported) {
  struct Case {
    const char* name;
    FaultKind kind;
    bool fromThenOn;
    const char* struck;  // the first operation that goes wrong
    Outcome::Files files;
    const char* row12;
    const char* row15;
  };
  const Case cases[] = {
      {"cut short", FaultKind::CopyCut, false, "command COPY C:\\BOOT\\WORK.SYS", Outcome::Files::PutBack,
       "The start-up files in force were put back and checked byte for byte.", ""},
      {"nothing works any more", FaultKind::Fail, true, "command COPY C:\\BOOT\\WORK.SYS",
       Outcome::Files::Uncertain, "Some start-up files could not be put back. Before the PC restarts,",
       "C:\\AUTOEXEC.BAT   its previous contents are in C:\\BOOT\\AUTOEXEC.SWX"},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    install(run);
    FaultPlan plan;
    plan.operation = operationOf("key ENTER\n", c.struck);
    ASSERT_NE(plan.operation, 0u) << c.name;
    plan.kind = c.kind;
    plan.fromThenOn = c.fromThenOn;
    plan.error = dos_error::kOutOfMemory;
    run.setFault(plan);
    const auto shots = VirtualRun::screens(run.run("key ENTER\nscreen\nkey ESC\nscreen\n"));
    ASSERT_GE(shots.size(), 2u) << c.name;
    const ScreenShot& report = shots[0];
    EXPECT_EQ(report.text(8, 5, 45), "SysSWAP! could not switch the start-up files:") << c.name;
    EXPECT_EQ(report.text(12, 5, static_cast<int>(std::string(c.row12).size())), c.row12) << c.name;
    EXPECT_EQ(report.text(15, 5, static_cast<int>(std::string(c.row15).size())), c.row15) << c.name;
    EXPECT_EQ(report.text(23, 5, 34), "Press a key to return to the menu.") << c.name;
    EXPECT_EQ(run.outcome().files, c.files) << c.name;
    EXPECT_NE(run.outcome().kind, Outcome::Kind::Restart) << c.name;
    EXPECT_TRUE(run.machine().stopsWereHeld()) << c.name;
    EXPECT_FALSE(run.machine().stopsHeld()) << c.name;
    if (c.files == Outcome::Files::PutBack) {
      EXPECT_EQ(report.text(10, 5, 45), "C:\\CONFIG.SYS does not match C:\\BOOT\\WORK.SYS") << c.name;
      EXPECT_EQ(shots[1].text(2, 33, 14), "SysSWAP! V.2.1") << c.name;  // the key: the menu again
      EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem old batch\r\n") << c.name;
      EXPECT_EQ(run.readFile("C:\\CONFIG.SYS"), "rem old config\r\n") << c.name;
    }
  }
}

// A PC without start-up files, its C:\ a FAT root of a fixed number of entries, BOOT taking one:
// the switch makes two names there. With one entry free the check refuses before any COPY and
// leaves nothing of its own behind; with two the switch goes through.
TEST(FileSwitch, EveryNewFileHasItsDirectoryEntryBeforeTheFirstCopy) {
  const struct {
    unsigned rootEntries;
    const char* refusal;  // null: switched
  } cases[] = {
      {2, "C:\\CONFIG.SYS: Directory full - nothing was changed"},
      {3, nullptr},
  };
  for (const auto& c : cases) {
    VirtualRun run;
    install(run);
    for (const char* file : {"C:\\AUTOEXEC.BAT", "C:\\CONFIG.SYS"})
      ASSERT_EQ(std::remove(run.hostPath(file).c_str()), 0);
    run.setRootEntries('C', c.rootEntries);
    const auto shots = VirtualRun::screens(run.run("key ENTER\nscreen\nkey ESC\n"));
    ASSERT_GE(shots.size(), 1u) << c.rootEntries;
    if (c.refusal) {
      EXPECT_EQ(shots[0].text(21, 1, static_cast<int>(strlen(c.refusal))), c.refusal);
      EXPECT_TRUE(copies(run).empty());
      EXPECT_EQ(run.outcome().files, Outcome::Files::Untouched);
      for (const char* file : {"C:\\AUTOEXEC.BAT", "C:\\CONFIG.SYS", "C:\\AUTOEXEC.BA$", "C:\\CONFIG.SY$",
                               "C:\\BOOT\\AUTOEXEC.SWX", "C:\\BOOT\\AUTOEXEC.SW$", "C:\\BOOT\\CONFIG.SW$",
                               "C:\\BOOT\\SYSSWAP.JN$"})
        EXPECT_FALSE(run.fileExists(file)) << file;
    } else {
      EXPECT_EQ(run.outcome().files, Outcome::Files::Switched);
      EXPECT_EQ(run.readFile("C:\\CONFIG.SYS"), "rem WORK config\r\n");
    }
  }
}

// A COPY that made no file at all (its message, a full directory say, went to NUL) is told so,
// not as a file that was not found.
TEST(FileSwitch, ACopyThatMadeNoFileIsToldSo) {
  const auto withoutConfig = [](VirtualRun& run) {
    install(run);
    ASSERT_EQ(std::remove(run.hostPath("C:\\CONFIG.SYS").c_str()), 0);
  };
  VirtualRun probe;
  withoutConfig(probe);
  probe.run("key ENTER\n");
  FaultPlan plan;
  for (unsigned i = 0; i < probe.operations().size() && !plan.operation; ++i)
    if (probe.operations()[i].rfind("command COPY C:\\BOOT\\WORK.SYS", 0) == 0) plan.operation = i + 1;
  ASSERT_NE(plan.operation, 0u);
  VirtualRun run;
  withoutConfig(run);
  plan.kind = FaultKind::CopyNothing;
  run.setFault(plan);
  const auto shots = VirtualRun::screens(run.run("key ENTER\nscreen\nkey ESC\n"));
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(10, 5, 38), "C:\\CONFIG.SYS was not made by its COPY");
  EXPECT_EQ(run.outcome().files, Outcome::Files::PutBack);
  EXPECT_FALSE(run.fileExists("C:\\CONFIG.SYS"));
}

// A start-up file that opened is there, whatever a later step says: "File not found" from its
// read or its close at the backup is a failure that stops the switch, not a file to stand for by
// an empty backup (the switch would go on, and a put-back would delete the file).
TEST(FileSwitch, AStartUpFileThatOpenedIsNotTakenForOneThatIsNotThere) {
  VirtualRun probe;
  install(probe);
  probe.run("key ENTER\n");
  const auto& ops = probe.operations();
  unsigned opened = 0;  // the open of C:\AUTOEXEC.BAT at its backup, just before the first COPY
  for (unsigned i = 0; i < ops.size() && ops[i].rfind("command COPY ", 0) != 0; ++i)
    if (ops[i] == "open C:\\AUTOEXEC.BAT for reading on 1") opened = i + 1;
  ASSERT_NE(opened, 0u);
  for (const char* struck : {"read 1", "close 1"}) {
    FaultPlan plan;
    for (unsigned i = opened; i < ops.size() && !plan.operation; ++i)
      if (ops[i] == struck) plan.operation = i + 1;
    ASSERT_NE(plan.operation, 0u) << struck;
    plan.error = dos_error::kFileNotFound;
    VirtualRun run;
    install(run);
    run.setFault(plan);
    const auto shots = VirtualRun::screens(run.run("key ENTER\nscreen\nkey ESC\n"));
    ASSERT_GE(shots.size(), 1u) << struck;
    EXPECT_EQ(shots[0].text(10, 5, 31), "C:\\AUTOEXEC.BAT: File not found") << struck;
    EXPECT_TRUE(copies(run).empty()) << struck;
    EXPECT_EQ(run.outcome().files, Outcome::Files::Untouched) << struck;
    EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem old batch\r\n") << struck;
    EXPECT_FALSE(run.fileExists("C:\\BOOT\\AUTOEXEC.SWX")) << struck;
  }
}

// A key pressed while the switch runs (a Ctrl+Break leaves one on DOS) does not take the report
// away before it is read: the screen waits for a key pressed after it.
TEST(FileSwitch, AKeyPressedDuringTheSwitchDoesNotDismissTheReport) {
  VirtualRun run;
  install(run);
  cutCopy(run, "command COPY C:\\BOOT\\WORK.SYS");
  // Command 6 is the second backup, before the copy that goes wrong.
  const auto shots =
      VirtualRun::screens(run.run("key ENTER\nduring-command 6 key X\nscreen\nkey ESC\nscreen\n"));
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].text(8, 5, 45), "SysSWAP! could not switch the start-up files:");
  EXPECT_EQ(shots[1].text(2, 33, 14), "SysSWAP! V.2.1");
}

// From the first COPY on, the menu keeps only its list and lends the rest of its memory to the
// COPY commands, which write over it (the virtual PC's children do). A move pressed meanwhile
// (served once the files are copied) still draws the list whole over the progress screen, and
// after a failed switch the menu is read again: its entries switch as before.
TEST(FileSwitch, TheListDuringTheCopiesAndTheMenuAfterAFailedSwitchAreWhole) {
  {
    VirtualRun run;
    install(run);
    // Commands 5 and 6 are the backups: the move comes after two children ran in lent memory.
    const auto shots = VirtualRun::screens(run.run("key ENTER\nduring-command 7 key DOWN\nscreen\n"));
    ASSERT_GE(shots.size(), 1u);
    EXPECT_EQ(shots[0].text(8, 25, 10), "Office    ");
    EXPECT_EQ(shots[0].text(9, 25, 10), "Games     ");
    EXPECT_EQ(shots[0].text(20, 1, 6), "Sound ");
    EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem WORK batch\r\n");
    EXPECT_GT(run.machine().bytesLent(), sizeof(MenuTable) / 2);
  }
  VirtualRun run;
  install(run);
  cutCopy(run, "command COPY C:\\BOOT\\WORK.BAT");
  const auto shots = VirtualRun::screens(run.run("key ENTER\nscreen\nkey ESC\nscreen\nkey ENTER\n"));
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].text(8, 5, 45), "SysSWAP! could not switch the start-up files:");
  EXPECT_EQ(shots[1].text(8, 25, 10), "Office    ");
  EXPECT_EQ(shots[1].text(9, 25, 10), "Games     ");
  EXPECT_EQ(shots[1].text(20, 1, 8), "Network ");
  EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem WORK batch\r\n");
  EXPECT_EQ(run.readFile("C:\\CONFIG.SYS"), "rem WORK config\r\n");
  // Each entry keeps a byte, an empty file base and its title and note: 7 bytes and the characters.
  EXPECT_EQ(run.machine().bytesLent(), sizeof(MenuTable) - (6 + 7 + 5 + 5 + 2 * 7));
}

// A move pressed while the pair is copied waits until both files are in place: onto a note too
// long for its row it fails, and its trap ends the run, which must not leave half a pair.
TEST(FileSwitch, AMoveThatFailsDuringTheCopiesWaitsUntilThePairIsWhole) {
  for (int command : {5, 7, 8}) {  // a backup, the first and the second file of the pair
    VirtualRun run;
    install(run);
    run.writeFile("C:\\BOOT\\SYSSWAP.CFG", dosLines({"C:\\BOOT\\WORK", "Office", "Network",
                                                     "C:\\BOOT\\GAMES", "Games", std::string(81, 'n')}));
    run.run("key ENTER\nduring-command " + std::to_string(command) + " key DOWN\n");
    EXPECT_EQ(run.outcome().files, Outcome::Files::Switched) << command;
    EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem WORK batch\r\n") << command;
    EXPECT_EQ(run.readFile("C:\\CONFIG.SYS"), "rem WORK config\r\n") << command;
    EXPECT_EQ(copies(run), switchOnC("WORK")) << command;
    EXPECT_NE(run.outcome().kind, Outcome::Kind::Restart) << command;  // the trap ended the run
  }
}

// Presses F3 (and Escape for the setup editor it opens) while the first COPY runs.
class PressingInterpreter final : public CommandInterpreter {
 public:
  PressingInterpreter(CommandInterpreter& inner, VirtualConsole& console)
      : inner_(inner), console_(console) {}
  Status runCommand(const Text& line) override {
    lines.push_back(line.c_str());
    if (!pressed_ && lines.back().rfind("COPY ", 0) == 0) {
      pressed_ = true;
      for (const char* name : {"F3", "ESC"}) {
        RawKey key;
        rawKeyForName(name, 0, key);
        console_.press(key);
      }
    }
    return inner_.runCommand(line);
  }
  Lines lines;

 private:
  CommandInterpreter& inner_;
  VirtualConsole& console_;
  bool pressed_ = false;
};

TEST(FileSwitch, F3PressedDuringTheCopiesWaitsUntilTheyAreAllDone) {
  VirtualRun files;
  install(files);
  InterpreterPc pc(files);
  PressingInterpreter interpreter(pc.host, pc.console);
  // The wait for input that ends the run: back in the menu after setup.
  const Outcome outcome = pc.run(interpreter);
  EXPECT_EQ(outcome.kind, Outcome::Kind::InputEnded);
  Lines expected = {"C:", "CD\\BOOT", "C:", "CD\\BOOT"};
  for (const std::string& c : switchOnC("WORK")) expected.push_back(c);
  EXPECT_EQ(interpreter.lines, expected);
  EXPECT_EQ(pc.machine.diskResets(), 2);   // the journal's two: the finish was left for setup
  EXPECT_EQ(pc.console.cell(25, 1).character, 0xC8);  // the setup editor's bottom frame
  EXPECT_EQ(pc.console.rowText(2).substr(32, 14), "SysSWAP! V.2.1");
}
}  // namespace
