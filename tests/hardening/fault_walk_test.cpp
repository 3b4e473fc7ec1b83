// The fault walk: every file and interpreter operation of a whole run is made to fail in turn,
// once and from then on, and each failure must end in a path the error traps define.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "hardening/hardening_pc.h"

namespace {
// Answers for a first-run dialog that a failure may bring up, then the menu keys. The first
// answer's Enter also chooses entry 1 when the menu comes instead.
const char* const kDialogAnswers = "screen\nline C\nscreen\nline C:\\BOOT\nscreen\nline C\n"
                                   "screen\nline N\nscreen\nline Y\n";

struct Scenario {
  const char* name;
  void (*install)(HardeningPc&);
  std::string script;
  bool switches;  // the run ends with the pair of `chosen` installed
  const char* chosen;
  bool stacked = false;  // the pair goes onto host drive D: too
  // From the first operation that starts with `trappedFrom` on, a failure meets the trap whose
  // screen shows `trapShows`.
  const char* trappedFrom = nullptr;
  const char* trapShows = nullptr;
};

void standard(HardeningPc& pc) { installStandardPc(pc); }

void firstRun(HardeningPc& pc) {
  installStandardPc(pc);
  std::remove(pc.hostPath("C:\\BOOT\\SYSSWAP.DAT").c_str());
}

void stacked(HardeningPc& pc) {
  installStandardPc(pc);
  pc.drive('D');
  pc.write("C:\\BOOT\\SYSSWAP.DAT", standardSettings("Y", "Y", "C:\\STACKER\\"));
  pc.writeExecutable("C:\\STACKER\\STACKER", "#!/bin/sh\necho 'Drive C: was drive D'\n");
}

const Scenario kScenarios[] = {
    {"start-up, menu and switch", standard, std::string(kDialogAnswers) + "screen\nkey ENTER\n",
     true, "WORK", false, "command COPY", "SysSWAP! Configure"},
    {"switch after a move", standard, "screen\nkey DOWN\nscreen\nkey ENTER\n", true, "GAMES",
     false, "command COPY", "ENDING PROGRAM AT TRAP01"},
    {"first run", firstRun, std::string(kDialogAnswers) + "screen\nkey ESC\n", false, nullptr},
    {"F3 editor save", standard, "screen\nkey F3\nscreen\nkey 3\nscreen\nline W\nscreen\nkey 7\n"
                                 "screen\nkey ESC\n",
     false, nullptr},
    // The Escape leaves the setup editor that a not-found notice opens.
    {"Stacker detection and switch", stacked, "screen\nkey ENTER\nscreen\nkey ESC\n", true, "WORK",
     true, "command C:\\STACKER\\STACKER>", "Stacker Not Found. Check Setup"},
};

// The evidence on the screen, or in how the run ended, that a failure took a defined path.
bool failureShown(const PcRun& run, const char* error) {
  const std::string& t = run.transcript;
  return screenShows(t, "SysSWAP! Configure", "fault ") ||      // the first-run dialog
         screenShows(t, "Stacker Not Found. Check Setup", "fault ") ||
         screenShows(t, "ENDING PROGRAM AT TRAP0", "fault ") ||
         screenShows(t, "cannot be written", "fault ") ||       // a settings write reported
         screenShows(t, "nothing was changed", "fault ") ||     // the switch refused its pair
         run.outcome.message.find(Text(error)) != 0;             // an orderly end naming it
}

// A switch overwrites the start-up files only after it has saved them: whatever happened, the
// files in force before are either still there or in the backups.
void expectNothingLost(HardeningPc& pc, const DriveFiles& before, const std::string& what) {
  const bool touched = pc.read("C:\\AUTOEXEC.BAT") != before.at("C/AUTOEXEC.BAT") ||
                       pc.read("C:\\CONFIG.SYS") != before.at("C/CONFIG.SYS");
  if (!touched) return;
  EXPECT_EQ(pc.read("C:\\BOOT\\AUTOEXEC.SWX"), before.at("C/AUTOEXEC.BAT")) << what;
  EXPECT_EQ(pc.read("C:\\BOOT\\CONFIG.SWX"), before.at("C/CONFIG.SYS")) << what;
}

void expectSwitched(HardeningPc& pc, const DriveFiles& before, const Scenario& s,
                    const std::string& what) {
  const std::string base = std::string("C:\\BOOT\\") + s.chosen;
  EXPECT_EQ(pc.read("C:\\AUTOEXEC.BAT"), pc.read(base + ".BAT")) << what;
  EXPECT_EQ(pc.read("C:\\CONFIG.SYS"), pc.read(base + ".SYS")) << what;
  EXPECT_EQ(pc.read("C:\\BOOT\\AUTOEXEC.SWX"), before.at("C/AUTOEXEC.BAT")) << what;
  EXPECT_EQ(pc.read("C:\\BOOT\\CONFIG.SWX"), before.at("C/CONFIG.SYS")) << what;
  if (!s.stacked) return;
  EXPECT_EQ(pc.read("D:\\AUTOEXEC.BAT"), pc.read(base + ".BAT")) << what;
  EXPECT_EQ(pc.read("D:\\CONFIG.SYS"), pc.read(base + ".SYS")) << what;
  EXPECT_EQ(pc.read("C:\\AUTOEXEC._SB"), pc.read(base + ".BAT")) << what;
  EXPECT_EQ(pc.read("C:\\CONFIG._SB"), pc.read(base + ".SYS")) << what;
}

TEST(FaultWalk, EveryFailingOperationEndsInADefinedPath) {
  for (const Scenario& s : kScenarios) {
    HardeningPc clean;
    s.install(clean);
    const DriveFiles cleanBefore = clean.files();
    const PcRun baseline = clean.run(s.script);
    const std::vector<std::string>& ops = baseline.operations;
    ASSERT_GE(ops.size(), 2u) << s.name;
    // The run's end closes both channels whatever their state and ignores how: those two
    // operations have nothing left to report a failure to, and are not walked.
    ASSERT_EQ(ops[ops.size() - 2], "close 1") << s.name;
    ASSERT_EQ(ops[ops.size() - 1], "close 2") << s.name;
    if (s.switches) {
      ASSERT_EQ(baseline.outcome.kind, Outcome::Kind::Restart) << s.name;
      expectSwitched(clean, cleanBefore, s, s.name);
    }
    std::cout << "[ walk     ] " << s.name << ": " << ops.size() << " operations\n";
    size_t trapped = ops.size();
    for (size_t i = 0; s.trappedFrom && i < ops.size() && trapped == ops.size(); ++i)
      if (ops[i].rfind(s.trappedFrom, 0) == 0) trapped = i + 1;
    ASSERT_TRUE(!s.trappedFrom || trapped < ops.size()) << s.name;
    // The switch looks for its pair itself: a failure there is its refusal, not the trap's.
    std::vector<bool> pairCheck(ops.size() + 1, false);
    const std::string pairOpen = std::string("open C:\\BOOT\\") + (s.chosen ? s.chosen : "?");
    for (size_t i = 0; i + 1 < ops.size(); ++i)
      if (ops[i].rfind(pairOpen, 0) == 0) pairCheck[i + 1] = pairCheck[i + 2] = true;

    for (bool fromThenOn : {false, true}) {
      for (unsigned n = 1; n + 2 <= ops.size(); ++n) {
        const bool command = ops[n - 1].rfind("command ", 0) == 0;
        FaultPlan plan;
        plan.operation = n;
        plan.fromThenOn = fromThenOn;
        plan.error = command ? dos_error::kOutOfMemory : dos_error::kDiskNotReady;
        plan.operationLimit = 20 * static_cast<unsigned>(ops.size()) + 200;
        const std::string what = std::string(s.name) + ", operation " + std::to_string(n) + " (" +
                                 ops[n - 1] + ") failing " + (fromThenOn ? "from then on" : "once");
        HardeningPc pc;
        s.install(pc);
        const DriveFiles before = pc.files();
        const PcRun run = pc.run(s.script, plan);
        // Up to the planned operation the run is the one without faults.
        ASSERT_GE(run.struck, 1u) << what;
        ASSERT_EQ(run.operations[n - 1], ops[n - 1]) << what;
        EXPECT_TRUE(failureShown(run, plan.error)) << what << "\n" << run.transcript;
        if (n >= trapped && !pairCheck[n])
          EXPECT_TRUE(screenShows(run.transcript, s.trapShows, "fault ")) << what;
        // An end message names the planned failure; but when the script's Escape leaves a
        // first-run dialog whose later answers could not take the file either, it names the
        // last of those failures, which its screen showed.
        const bool leftTheDialog =
            run.outcome.message.find(Text("The settings were left as they were")) != 0;
        if (!run.outcome.message.empty() && !leftTheDialog)
          EXPECT_NE(run.outcome.message.find(Text(plan.error)), 0u) << what;
        if (s.switches) {
          expectNothingLost(pc, before, what);
          // A restart follows only a complete switch: never a success that did not happen.
          if (run.outcome.kind == Outcome::Kind::Restart) expectSwitched(pc, before, s, what);
        }
      }
    }
  }
}
}  // namespace
