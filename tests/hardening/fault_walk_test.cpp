// The fault walk: every file and interpreter operation of a whole run is made to fail in turn,
// once and from then on, and every COPY is made to go wrong without a word (cut short, not done,
// another file's bytes), and the keyboard controller is made to ignore the reset; each run must
// end in a path the program defines, and a switch must leave the start-up files either all
// switched or all as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "hardening/hardening_pc.h"

namespace {
// Answers for a first-run dialog that a failure may bring up, then the menu keys. The first
// answer's Enter also chooses entry 1 when the menu comes instead.
const char* const kDialogAnswers = "screen\nline C\nscreen\nline C:\\BOOT\nscreen\nline C\n"
                                   "screen\nline N\nscreen\nline Y\n";
// A key for the failed-switch screen, then Escape on the menu it returns to.
const char* const kAfterwards = "screen\nkey ESC\nscreen\nkey ESC\n";

struct Scenario {
  const char* name;
  void (*install)(HardeningPc&);
  std::string script;
  const char* chosen;    // the pair the run switches to; null: the run does not switch
  bool stacked = false;  // the pair goes onto host drive D: and the second names too
  // From the first operation that starts with `trappedFrom` on, a failure of a backup's COPY
  // meets the trap in force, and the screen then shows `trapShows`.
  const char* trappedFrom = nullptr;
  const char* trapShows = nullptr;
};

void standard(HardeningPc& pc) { installStandardPc(pc); }

void firstRun(HardeningPc& pc) {
  installStandardPc(pc);
  std::remove(pc.hostPath("C:\\BOOT\\SYSSWAP.DAT").c_str());
}

// The first-run and the Stacker trap end the run when the interpreter cannot be started: no
// answer of theirs can start it. TRAP01 shows its screen, as for any failure.
constexpr const char* kNoInterpreter = "SysSWAP! ended: the command interpreter";

const Scenario kScenarios[] = {
    {"start-up, menu and switch", standard,
     std::string(kDialogAnswers) + "screen\nkey ENTER\n" + kAfterwards, "WORK", false,
     "command COPY", kNoInterpreter},
    {"first switch on the PC", installFirstSwitchPc, std::string("screen\nkey ENTER\n") + kAfterwards,
     "WORK", false, "command COPY", kNoInterpreter},
    {"switch after a move", standard, std::string("screen\nkey DOWN\nscreen\nkey ENTER\n") + kAfterwards,
     "GAMES", false, "command COPY", "ENDING PROGRAM AT TRAP01"},
    {"first run", firstRun, std::string(kDialogAnswers) + "screen\nkey ESC\n", nullptr},
    {"F3 editor save", standard, "screen\nkey F3\nscreen\nkey 3\nscreen\nline W\nscreen\nkey 7\n"
                                 "screen\nkey ESC\n",
     nullptr},
    // The Escape leaves the setup editor that a not-found notice opens.
    {"Stacker detection and switch", installStackerPc, std::string("screen\nkey ENTER\n") + kAfterwards,
     "WORK", true, "command C:\\STACKER\\STACKER>", kNoInterpreter},
};

int targetCount(const Scenario& s) { return s.stacked ? 6 : 2; }

// Every start-up file holds the chosen pair, and every backup what its file held before.
bool switchedWhole(const Scenario& s, const DriveFiles& before, const DriveFiles& after) {
  const std::string base = std::string("C:\\BOOT\\") + s.chosen;
  for (int i = 0; i < targetCount(s); ++i) {
    const StartUpTarget& t = kStartUpTargets[i];
    const std::string previous = bytesIn(before, t.file);
    if (bytesIn(after, t.file) != bytesIn(before, base + t.pairExtension)) return false;
    if (bytesIn(after, t.backup) != (previous == "(absent)" ? "" : previous)) return false;
  }
  return true;
}

bool startUpFilesAsBefore(const Scenario& s, const DriveFiles& before, const DriveFiles& after) {
  for (int i = 0; i < targetCount(s); ++i)
    if (bytesIn(after, kStartUpTargets[i].file) != bytesIn(before, kStartUpTargets[i].file)) return false;
  return true;
}

// The user's own files kept at the first switch are right, or not there.
void expectFirstCopies(const DriveFiles& before, const DriveFiles& after, const std::string& what) {
  for (const char* name : {"AUTOEXEC", "CONFIG"}) {
    const std::string first = std::string("C:\\BOOT\\") + name + ".1ST";
    const std::string original = bytesIn(before, std::string("C:\\") + name + (name[0] == 'A' ? ".BAT" : ".SYS"));
    const std::string now = bytesIn(after, first);
    if (bytesIn(before, first) != "(absent)") EXPECT_EQ(now, bytesIn(before, first)) << what;
    else EXPECT_TRUE(now == "(absent)" || now == original) << what << ": " << first << " holds " << now;
  }
}

// Either every file is switched or every start-up file is as it was; a restart, and the word
// that the files are in place, only in the first case. A switch that could not put the files
// back says so and does not restart.
void expectWholeOrNothing(const Scenario& s, const DriveFiles& before, const DriveFiles& after,
                          const PcRun& run, bool putBackMayFail, const std::string& what) {
  const bool whole = switchedWhole(s, before, after);
  const bool untouched = startUpFilesAsBefore(s, before, after);
  if (run.outcome.kind == Outcome::Kind::Restart || run.outcome.files == Outcome::Files::Switched)
    EXPECT_TRUE(whole) << what << "\n" << differences(before, after);
  if (!whole && !untouched) {
    EXPECT_TRUE(putBackMayFail) << what << "\n" << differences(before, after);
    EXPECT_EQ(run.outcome.files, Outcome::Files::Uncertain) << what;
    EXPECT_TRUE(screenShows(run.transcript, "could not be put back")) << what;
  }
  expectFirstCopies(before, after, what);
}

// The evidence on the screen, or in how the run ended, that a failure took a defined path.
bool failureShown(const PcRun& run, const char* error) {
  const std::string& t = run.transcript;
  return screenShows(t, "SysSWAP! Configure", "fault ") ||      // the first-run dialog
         screenShows(t, "Stacker Not Found. Check Setup", "fault ") ||
         screenShows(t, "ENDING PROGRAM AT TRAP0", "fault ") ||
         screenShows(t, "cannot be written", "fault ") ||       // a settings write reported
         screenShows(t, "nothing was changed", "fault ") ||     // the switch refused its pair
         screenShows(t, "SYSSWAP.JNL: ", "fault ") ||           // the journal could not be read
         screenShows(t, "could not switch the start-up files", "fault ") ||
         run.outcome.message.find(Text(error)) != 0;             // an orderly end naming it
}

// A journal that could not be removed after a switch whose files are all in place and checked:
// the next start finds the pair whole and removes it then.
bool journalLeftBehind(const std::string& op, const PcRun& run) {
  return op.rfind("delete C:\\BOOT\\SYSSWAP.JNL", 0) == 0 &&
         run.outcome.files == Outcome::Files::Switched;
}

bool isCopy(const std::string& op) { return op.rfind("command COPY ", 0) == 0; }
// A COPY into the home directory: a backup or a first copy, made before the boot drive changes.
bool isBackupCopy(const std::string& op) {
  return isCopy(op) && op.find(" C:\\BOOT\\", 13) != std::string::npos;
}

struct Walk {
  const Scenario& s;
  std::vector<std::string> ops;
  size_t trapped;

  PcRun run(const FaultPlan& plan, const std::string& what, DriveFiles& before, DriveFiles& after) {
    HardeningPc pc;
    s.install(pc);
    before = pc.files();
    PcRun r = pc.run(s.script, plan);
    after = pc.files();
    EXPECT_GE(r.struck, 1u) << what;
    // Up to the planned operation the run is the one without faults.
    if (r.operations.size() >= plan.operation)
      EXPECT_EQ(r.operations[plan.operation - 1], ops[plan.operation - 1]) << what;
    return r;
  }
};

TEST(FaultWalk, EveryFailingOperationEndsInADefinedPathAndNothingIsHalfSwitched) {
  for (const Scenario& s : kScenarios) {
    HardeningPc clean;
    s.install(clean);
    const DriveFiles cleanBefore = clean.files();
    const PcRun baseline = clean.run(s.script);
    Walk walk{s, baseline.operations, 0};
    const std::vector<std::string>& ops = walk.ops;
    ASSERT_GE(ops.size(), 2u) << s.name;
    // The run's end closes both channels whatever their state and ignores how: those two
    // operations have nothing left to report a failure to, and are not walked.
    ASSERT_EQ(ops[ops.size() - 2], "close 1") << s.name;
    ASSERT_EQ(ops[ops.size() - 1], "close 2") << s.name;
    if (s.chosen) {
      ASSERT_EQ(baseline.outcome.kind, Outcome::Kind::Restart) << s.name;
      ASSERT_TRUE(switchedWhole(s, cleanBefore, clean.files())) << s.name;
    }
    std::cout << "[ walk     ] " << s.name << ": " << ops.size() << " operations\n";
    walk.trapped = ops.size();
    for (size_t i = 0; s.trappedFrom && i < ops.size() && walk.trapped == ops.size(); ++i)
      if (ops[i].rfind(s.trappedFrom, 0) == 0) walk.trapped = i + 1;
    ASSERT_TRUE(!s.trappedFrom || walk.trapped < ops.size()) << s.name;

    for (bool fromThenOn : {false, true}) {
      for (unsigned n = 1; n + 2 <= ops.size(); ++n) {
        FaultPlan plan;
        plan.operation = n;
        plan.fromThenOn = fromThenOn;
        plan.error = isCopy(ops[n - 1]) || ops[n - 1].rfind("command ", 0) == 0
                         ? dos_error::kOutOfMemory
                         : dos_error::kDiskNotReady;
        plan.operationLimit = 20 * static_cast<unsigned>(ops.size()) + 200;
        const std::string what = std::string(s.name) + ", operation " + std::to_string(n) + " (" +
                                 ops[n - 1] + ") failing " + (fromThenOn ? "from then on" : "once");
        DriveFiles before, after;
        const PcRun run = walk.run(plan, what, before, after);
        EXPECT_TRUE(failureShown(run, plan.error) || journalLeftBehind(ops[n - 1], run))
            << what << "\n" << run.transcript;
        if (n >= walk.trapped && isBackupCopy(ops[n - 1]))
          EXPECT_TRUE(screenShows(run.transcript, s.trapShows, "fault ")) << what;
        // An end message names the planned failure; but when the script's Escape leaves a
        // first-run dialog whose later answers could not take the file either, it names the
        // last of those failures, which its screen showed.
        const bool leftTheDialog =
            run.outcome.message.find(Text("The settings were left as they were")) != 0;
        if (!run.outcome.message.empty() && !leftTheDialog)
          EXPECT_NE(run.outcome.message.find(Text(plan.error)), 0u) << what;
        // From then on nothing works, not even putting back; once, putting back must work.
        if (s.chosen) expectWholeOrNothing(s, before, after, run, fromThenOn, what);
      }
    }
  }
}

TEST(FaultWalk, EveryCopyGoneWrongWithoutAWordIsCaught) {
  const FaultKind kinds[] = {FaultKind::CopyCut, FaultKind::CopyNothing, FaultKind::CopyWrong};
  for (const Scenario& s : kScenarios) {
    if (!s.chosen) continue;
    HardeningPc clean;
    s.install(clean);
    const PcRun baseline = clean.run(s.script);
    Walk walk{s, baseline.operations, 0};
    for (unsigned n = 1; n <= walk.ops.size(); ++n) {
      if (!isCopy(walk.ops[n - 1])) continue;
      for (FaultKind kind : kinds) {
        for (bool fromThenOn : {false, true}) {
          FaultPlan plan;
          plan.operation = n;
          plan.fromThenOn = fromThenOn;
          plan.kind = kind;
          plan.operationLimit = 20 * static_cast<unsigned>(walk.ops.size()) + 200;
          const std::string what = std::string(s.name) + ", " + walk.ops[n - 1] + " going wrong (" +
                                   std::to_string(static_cast<int>(kind)) + ") " +
                                   (fromThenOn ? "from then on" : "once");
          DriveFiles before, after;
          const PcRun run = walk.run(plan, what, before, after);
          // SysSWAP's own file operations still work: whatever COPY does, the files go back. (A
          // restart may follow a later choice of the script, once the fault is over.)
          expectWholeOrNothing(s, before, after, run, false, what);
          EXPECT_TRUE(screenShows(run.transcript, "could not switch the start-up files", "fault "))
              << what << "\n" << run.transcript;
        }
      }
    }
  }
}

// A keyboard controller that takes the reset command and goes on (a PC without one, a manager
// that ignores it): the jump to the BIOS reset entry restarts the PC instead, after the same
// reset flag word, with the files switched.
TEST(FaultWalk, AControllerThatDoesNotResetLeavesTheRestartToTheJump) {
  for (const Scenario& s : kScenarios) {
    if (!s.chosen) continue;
    HardeningPc pc;
    s.install(pc);
    pc.config.controllerResets = false;
    const DriveFiles before = pc.files();
    const PcRun run = pc.run(s.script);
    EXPECT_EQ(run.outcome.kind, Outcome::Kind::Restart) << s.name;
    EXPECT_EQ(run.outcome.restart, RestartKind::Cold) << s.name;
    EXPECT_TRUE(switchedWhole(s, before, pc.files())) << s.name;
    EXPECT_NE(run.transcript.find("poke 0000:0472 34\npoke 0000:0473 13\ncmos 0F 00\n"
                                  "reset controller\nreset jump FFFF:0000\nscreen\n"),
              std::string::npos)
        << s.name << "\n" << run.transcript;
  }
}
}  // namespace
