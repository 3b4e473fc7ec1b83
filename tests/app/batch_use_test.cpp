// SYSSWAP /Q and /S:n on the virtual PC: the line each prints, its exit status, and what each
// leaves of the screen and the files.
#include "app/batch_use.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "switching/switch_fixture.h"

namespace {
using namespace switch_pc;
using Kind = BatchUse::Kind;

// Every file below the host directory and its bytes: what a run that writes nothing leaves as it
// found.
void listFiles(const std::string& dir, const std::string& under, std::map<std::string, std::string>& out) {
  // Recursion carries two paths: `dir` is the host path being read, `under` the same place
  // relative to the starting directory, with its trailing slash. A directory that cannot be opened
  // adds nothing to the map.
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    // These two entries must be passed over: "." would send the recursion into the same directory
    // again, and ".." would climb out of the drive.
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    struct stat st {};
    stat(path.c_str(), &st);
    if (S_ISDIR(st.st_mode)) {
      // A directory leaves no entry of its own, so a new empty directory does not show in a
      // comparison. A file F in directory D is keyed "D/F".
      listFiles(path, under + name + "/", out);
      continue;
    }
    FILE* f = fopen(path.c_str(), "rb");
    std::string bytes;
    // `c` is an int so that a byte of 0xFF is not taken for EOF. A file that cannot be opened is
    // still listed, with empty bytes, so its name counts in the comparison.
    for (int c; f && (c = fgetc(f)) != EOF;) bytes += static_cast<char>(c);
    if (f) fclose(f);
    out[under + name] = bytes;
  }
  closedir(d);
}

std::map<std::string, std::string> driveC(const VirtualRun& run) {
  std::map<std::string, std::string> files;
  listFiles(run.hostPath("C:\\"), "", files);
  return files;
}

// Judges the last screen of the transcript. A transcript without screens gives false, so a run
// that captured nothing cannot pass for one that left the screen blank.
bool screenBlank(const std::string& transcript) {
  const auto shots = VirtualRun::screens(transcript);
  if (shots.empty()) return false;
  for (const std::string& row : shots.back().rows)
    if (row != std::string(80, ' ')) return false;
  return true;
}

// The line for standard output, as the transcript shows it.
std::string outputLine(const std::string& transcript) {
  // The newline put in front lets an output line at the very start match the same search as a
  // later one, while "output " in the middle of a line does not match.
  const std::string text = "\n" + transcript;
  const size_t at = text.find("\noutput ");
  if (at == std::string::npos) return "";
  // 8 is the length of "\noutput ". For "output 2 Play\n" `at` is 0 and the closing newline is at
  // 14, so 14 - 0 - 8 = 6 characters are taken: "2 Play". Without a closing newline, npos makes
  // the count huge and substr stops at the end of the text.
  return text.substr(at + 8, text.find('\n', at + 1) - at - 8);
}

TEST(BatchUse, QueryTellsTheFirstEntryInForceAndTouchesNothing) {
  struct Case {
    const char* name;
    void (*prepare)(VirtualRun&);
    const char* line;
    // The number of the entry in force, 0 when there is none, and 255 when the run ended without
    // an answer.
    uint8_t exitCode;
  };
  const Case cases[] = {
      {"no pair in force", [](VirtualRun&) {},
       "none: the start-up files in force are not a pair of the menu", 0},
      {"entry 2", [](VirtualRun& r) {
         r.writeFile("C:\\AUTOEXEC.BAT", "rem GAMES batch\r\n");
         r.writeFile("C:\\CONFIG.SYS", "rem GAMES config\r\n");
       }, "2 Games", 2},
      {"half of a pair", [](VirtualRun& r) { r.writeFile("C:\\AUTOEXEC.BAT", "rem GAMES batch\r\n"); },
       "none: the start-up files in force are not a pair of the menu", 0},
      {"no start-up files", [](VirtualRun& r) {
         std::remove(r.hostPath("C:\\AUTOEXEC.BAT").c_str());
         std::remove(r.hostPath("C:\\CONFIG.SYS").c_str());
       }, "none: the start-up files in force are not a pair of the menu", 0},
      // Entry 3 holds the same files as entry 2: the first of them is named.
      {"a pair of two entries", [](VirtualRun& r) {
         // An entry takes three lines here, the file base first and the title second, so PLAY is
         // entry 2 and GAMES moves to entry 3.
         r.writeFile("C:\\BOOT\\SYSSWAP.CFG",
                     dosLines({"C:\\BOOT\\WORK", "Office", "Network", "C:\\BOOT\\PLAY", "Play", "Same",
                               "C:\\BOOT\\GAMES", "Games", "Sound"}));
         r.writeFile("C:\\BOOT\\PLAY.BAT", "rem GAMES batch\r\n");
         r.writeFile("C:\\BOOT\\PLAY.SYS", "rem GAMES config\r\n");
         r.writeFile("C:\\AUTOEXEC.BAT", "rem GAMES batch\r\n");
         r.writeFile("C:\\CONFIG.SYS", "rem GAMES config\r\n");
       }, "2 Play", 2},
      // A Stacker boot drive: the boot drive's files are compared, and no report is made for it.
      {"a Stacker boot drive", [](VirtualRun& r) {
         r.writeFile("C:\\BOOT\\SYSSWAP.DAT", settings("C", "Y", "Y", "C:\\STACKER\\"));
         // The report program is there to be run, but the command check at the end of the loop
         // admits just C: and CD\BOOT, so a query that started it would fail this case.
         r.writeExecutable("C:\\STACKER\\STACKER.COM", "#!/bin/sh\necho 'Drive C: was drive D'\n");
         r.writeFile("C:\\AUTOEXEC.BAT", "rem WORK batch\r\n");
         r.writeFile("C:\\CONFIG.SYS", "rem WORK config\r\n");
       }, "1 Office", 1},
      {"no settings file", [](VirtualRun& r) { std::remove(r.hostPath("C:\\BOOT\\SYSSWAP.DAT").c_str()); },
       "SysSWAP! ended: C:\\BOOT\\SYSSWAP.DAT cannot be read: File not found", 255},
      {"no menu file", [](VirtualRun& r) { std::remove(r.hostPath("C:\\BOOT\\SYSSWAP.CFG").c_str()); },
       "SysSWAP! ended: SYSSWAP.CFG cannot be read: File not found", 255},
      {"no SYSSWAP setting", [](VirtualRun& r) { r.setEnvironment("SYSSWAP", ""); },
       "SysSWAP! ended: SYSSWAP is not set", 255},
      {"a boot drive that is no letter", [](VirtualRun& r) {
         r.writeFile("C:\\BOOT\\SYSSWAP.DAT", settings("CC"));
       }, "SysSWAP! ended: bad boot drive in SYSSWAP.DAT", 255},
      // Half of a switch may be in force until a start repairs it.
      {"a journal that stands", [](VirtualRun& r) {
         r.writeFile("C:\\BOOT\\SYSSWAP.JNL", "2C-YY\r\nC:\\BOOT\\GAMES\r\n2 Games\r\n");
         // CONFIG.SYS keeps its installed contents, so without the journal this would be the "half
         // of a pair" case and answer none with status 0.
         r.writeFile("C:\\AUTOEXEC.BAT", "rem GAMES batch\r\n");
       }, "SysSWAP! ended: a switch was cut short; SYSSWAP repairs it", 255},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    install(run);
    // After install(), so that a case can overwrite or remove what the fixture put there.
    c.prepare(run);
    run.setBatch(Kind::Query);
    // Taken after the case's own changes and before the run, so that a difference can come from
    // the run alone.
    const auto before = driveC(run);
    const std::string transcript = run.run("");
    EXPECT_EQ(outputLine(transcript), c.line) << c.name;
    EXPECT_EQ(run.outcome().exitCode, c.exitCode) << c.name;
    EXPECT_EQ(run.outcome().kind, Outcome::Kind::Exit) << c.name;
    EXPECT_TRUE(screenBlank(transcript)) << c.name;
    EXPECT_EQ(run.console().beeps(), 0) << c.name;
    EXPECT_EQ(driveC(run), before) << c.name;
    for (const std::string& command : run.commands())
      EXPECT_TRUE(command == "C:" || command == "CD\\BOOT") << c.name << ": " << command;
  }
}

TEST(BatchUse, QueryNamesAStartUpFileThatCannotBeRead) {
  VirtualRun probe;
  install(probe);
  probe.setBatch(Kind::Query);
  probe.run("");
  // The operation to fail is found by a first run without a fault. Operations are numbered from 1
  // in the fault plan, hence i + 1, and 0 is left to mean that none was found. The second run is
  // set up in the same way, so that the same number strikes the same operation.
  unsigned struck = 0;
  for (unsigned i = 0; i < probe.operations().size() && !struck; ++i)
    if (probe.operations()[i].find("C:\\AUTOEXEC.BAT") != std::string::npos) struck = i + 1;
  ASSERT_NE(struck, 0u);
  VirtualRun run;
  install(run);
  run.setBatch(Kind::Query);
  FaultPlan plan;
  plan.operation = struck;
  run.setFault(plan);
  const std::string transcript = run.run("");
  // A missing start-up file merely means that no pair is in force; one that is there but fails to
  // read leaves the question open, so the run ends with 255 instead of answering none.
  EXPECT_EQ(outputLine(transcript), "SysSWAP! ended: C:\\AUTOEXEC.BAT cannot be read: Device I/O error");
  EXPECT_EQ(run.outcome().exitCode, 255);
}

TEST(BatchUse, SwitchGoesAsEnterOnTheEntryWould) {
  struct Case {
    const char* name;
    int16_t entry;
    bool noRestart;
    Outcome::Kind kind;
    const char* batch;  // AUTOEXEC.BAT afterwards
  };
  const Case cases[] = {
      {"restart", 2, false, Outcome::Kind::Restart, "rem GAMES batch\r\n"},
      {"back to DOS", 1, true, Outcome::Kind::Exit, "rem WORK batch\r\n"},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    install(run);
    run.setBatch(Kind::Switch, c.entry, c.noRestart);
    const std::string transcript = run.run("");
    EXPECT_EQ(run.outcome().kind, c.kind) << c.name;
    EXPECT_EQ(run.outcome().exitCode, 0) << c.name;
    EXPECT_EQ(run.outcome().files, Outcome::Files::Switched) << c.name;
    EXPECT_EQ(outputLine(transcript), "") << c.name;
    EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), c.batch) << c.name;
    // The backup must hold what was in force before the switch, which shows that it was made
    // before the pair was copied over it.
    EXPECT_EQ(run.readFile("C:\\BOOT\\AUTOEXEC.SWX"), "rem old batch\r\n") << c.name;
    EXPECT_FALSE(run.fileExists("C:\\BOOT\\SYSSWAP.JNL")) << c.name;
    // Two backups and the two files of the pair.
    EXPECT_EQ(copies(run).size(), 4u) << c.name;
  }
  // The stored restart type.
  VirtualRun warm;
  // The third line is the restart type; the loop above checks just that a restart happens, not
  // which kind.
  install(warm, dosLines({"C", "C:\\BOOT\\", "Warm Boot", "N", "N", "Stacker Not Present Or Not Found"}));
  warm.setBatch(Kind::Switch, 2);
  warm.run("");
  EXPECT_EQ(warm.outcome().kind, Outcome::Kind::Restart);
  EXPECT_EQ(warm.outcome().restart, RestartKind::Warm);
}

TEST(BatchUse, SwitchThatChangesNothing) {
  struct Case {
    const char* name;
    int16_t entry;
    void (*prepare)(VirtualRun&);
    const char* line;
    // 0 when the entry is in force already, 1 when the switch is refused, 255 when the run ended
    // before it could decide.
    uint8_t exitCode;
    bool repairs = false;  // a cut switch is put back first, as at every start
  };
  const Case cases[] = {
      // In entry 2's own AUTOEXEC.BAT, SYSSWAP /S:2 must not switch again.
      {"in force already", 2, [](VirtualRun& r) {
         r.writeFile("C:\\AUTOEXEC.BAT", "rem GAMES batch\r\n");
         r.writeFile("C:\\CONFIG.SYS", "rem GAMES config\r\n");
       }, "2 Games is in force already", 0},
      {"above the entry count", 3, [](VirtualRun&) {},
       "Invalid entry number - /S:3 (SYSSWAP /? shows how to use it)", 1},
      {"a missing pair file", 2, [](VirtualRun& r) { std::remove(r.hostPath("C:\\BOOT\\GAMES.SYS").c_str()); },
       "C:\\BOOT\\GAMES.SYS not found - nothing was changed", 1},
      // Cut while the pair was copied, and its backups are gone: its report waits for a key,
      // then the journal that stays refuses the switch.
      {"a journal that cannot be put back", 1, [](VirtualRun& r) {
         r.writeFile("C:\\BOOT\\SYSSWAP.JNL", "2C-YY\r\nC:\\BOOT\\GAMES\r\n2 Games\r\n");
       }, "Put back the last switch's files, then delete SYSSWAP.JNL - nothing was changed", 1, true},
      {"no settings file", 1, [](VirtualRun& r) { std::remove(r.hostPath("C:\\BOOT\\SYSSWAP.DAT").c_str()); },
       "SysSWAP! ended: C:\\BOOT\\SYSSWAP.DAT cannot be read: File not found", 255},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    install(run);
    c.prepare(run);
    run.setBatch(Kind::Switch, c.entry);
    // Read after prepare(), because the "in force already" case replaces AUTOEXEC.BAT itself.
    const std::string batchBefore = run.readFile("C:\\AUTOEXEC.BAT");
    // The key answers the report of the repair that fails, which waits for one before the run can
    // go on to its refusal.
    const std::string transcript = run.run("key ENTER\n");
    EXPECT_EQ(outputLine(transcript), c.line) << c.name;
    EXPECT_EQ(run.outcome().exitCode, c.exitCode) << c.name;
    EXPECT_EQ(run.outcome().kind, Outcome::Kind::Exit) << c.name;
    EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), batchBefore) << c.name;
    // The failed repair leaves its own outcome, Uncertain, and is file work in itself, so the
    // check for no copies is left to the other cases. AUTOEXEC.BAT must be unchanged here too.
    if (c.repairs) {
      EXPECT_EQ(run.outcome().files, Outcome::Files::Uncertain) << c.name;
      continue;
    }
    EXPECT_TRUE(copies(run).empty()) << c.name;
    EXPECT_EQ(run.outcome().files, Outcome::Files::Untouched) << c.name;
  }
}

TEST(BatchUse, SwitchOnAStackerBootDriveComparesAndWritesTheHostDriveToo) {
  for (bool hostInForce : {false, true}) {
    VirtualRun run;
    install(run, settings("C", "Y", "Y", "C:\\STACKER\\"));
    run.mapDrive('D');
    run.writeExecutable("C:\\STACKER\\STACKER.COM", "#!/bin/sh\necho 'Drive C: was drive D'\n");
    for (const char* drive : {"C:\\", "D:\\"}) {
      // Without the host drive's files the boot drive's four targets still match, but
      // pairInForce() stops at target 2, D:\AUTOEXEC.BAT. This is where a switch differs from the
      // query, which compares the boot drive's files alone.
      if (drive[0] == 'D' && !hostInForce) continue;
      run.writeFile(std::string(drive) + "AUTOEXEC.BAT", "rem WORK batch\r\n");
      run.writeFile(std::string(drive) + "CONFIG.SYS", "rem WORK config\r\n");
    }
    run.writeFile("C:\\AUTOEXEC._SB", "rem WORK batch\r\n");
    run.writeFile("C:\\CONFIG._SB", "rem WORK config\r\n");
    run.setBatch(Kind::Switch, 1, true);
    const std::string transcript = run.run("");
    EXPECT_EQ(outputLine(transcript), hostInForce ? "1 Office is in force already" : "") << hostInForce;
    // Ten is four backups and six pair copies: the two files missing on D: have nothing to back
    // up, but are written all the same.
    EXPECT_EQ(copies(run).size(), hostInForce ? 0u : 10u) << hostInForce;
    EXPECT_EQ(run.readFile("D:\\AUTOEXEC.BAT"), "rem WORK batch\r\n") << hostInForce;
  }
}

// A COPY that writes part of its file and says nothing: the files are put back, the report waits
// for its key, and the run ends instead of switching again.
TEST(BatchUse, ASwitchThatFailsEndsAfterItsReport) {
  VirtualRun probe;
  install(probe);
  probe.setBatch(Kind::Switch, 1);
  probe.run("");
  unsigned struck = 0;
  // rfind() from position 0 tests for a prefix. The pair's .BAT file goes first, so when the copy
  // of WORK.SYS is cut, AUTOEXEC.BAT has already been replaced and has to be put back as well.
  for (unsigned i = 0; i < probe.operations().size() && !struck; ++i)
    if (probe.operations()[i].rfind("command COPY C:\\BOOT\\WORK.SYS", 0) == 0) struck = i + 1;
  ASSERT_NE(struck, 0u);
  VirtualRun run;
  install(run);
  run.setBatch(Kind::Switch, 1);
  FaultPlan plan;
  plan.operation = struck;
  plan.kind = FaultKind::CopyCut;
  run.setFault(plan);
  // The screen is captured before the key is pressed, since the key takes the report away.
  const std::string transcript = run.run("screen\nkey ENTER\n");
  const auto shots = VirtualRun::screens(transcript);
  ASSERT_GE(shots.size(), 1u);
  // Row 8 and column 5 are the report's kHeadingRow and kColumn, and 45 is the length of the
  // heading.
  EXPECT_EQ(shots[0].text(8, 5, 45), "SysSWAP! could not switch the start-up files:");
  EXPECT_EQ(outputLine(transcript), "SysSWAP! ended: the switch failed");
  EXPECT_EQ(run.outcome().exitCode, 255);
  EXPECT_EQ(run.outcome().files, Outcome::Files::PutBack);
  EXPECT_EQ(run.readFile("C:\\CONFIG.SYS"), "rem old config\r\n");
  EXPECT_EQ(copies(run).size(), 6u);  // backups, the pair, the one put back; not a second switch
}
}  // namespace
