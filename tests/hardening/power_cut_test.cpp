// The power cut: a switch stopped dead at each of its operations in turn (a COPY part-way, a file
// being written half there), then the next start on the same drives. Whatever the moment, after
// that start the start-up files in force are one whole pair, the old or the new, the files they
// held before are in force or in the backups, the first copies are whole, and the screen said
// what happened.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <iostream>
#include <string>
#include <vector>

#include "hardening/hardening_pc.h"

namespace {
constexpr const char* kJournal = "C:\\BOOT\\SYSSWAP.JNL";
// The next start: the screen it shows first (a repair's, or the menu), a key, the menu, Escape.
constexpr const char* kNextStart = "screen\nkey ESC\nscreen\nkey ESC\n";

const char* const kFirstCopies[][2] = {{"C:\\BOOT\\AUTOEXEC.1ST", "C:\\AUTOEXEC.BAT"},
                                       {"C:\\BOOT\\CONFIG.1ST", "C:\\CONFIG.SYS"}};

struct Scenario {
  const char* name;
  void (*install)(HardeningPc&);
  int targets;
  bool failing;  // the first COPY onto the boot drive goes wrong: the cut meets the put-back
};

const Scenario kScenarios[] = {
    {"a later switch", installStandardPc, 2, false},
    {"a first switch", installFirstSwitchPc, 2, false},
    {"a Stacker switch", installStackerPc, 6, false},
    {"a failed switch's put-back", installStandardPc, 2, true},
};

enum class Pair { Old, New, Half };

Pair pairIn(const Scenario& s, const DriveFiles& before, const DriveFiles& now) {
  bool old = true, fresh = true;
  for (int i = 0; i < s.targets; ++i) {
    const StartUpTarget& t = kStartUpTargets[i];
    const std::string source = std::string("C:\\BOOT\\WORK") + t.pairExtension;
    old = old && bytesIn(now, t.file) == bytesIn(before, t.file);
    fresh = fresh && bytesIn(now, t.file) == bytesIn(before, source);
  }
  return old ? Pair::Old : fresh ? Pair::New : Pair::Half;
}

// The first copies: as they were, or (made by this switch) both whole copies of the files in
// force before, or both absent.
bool firstCopiesWhole(const DriveFiles& before, const DriveFiles& now) {
  int made = 0;
  for (const auto& [copy, original] : kFirstCopies) {
    const std::string was = bytesIn(before, copy), is = bytesIn(now, copy);
    if (was != "(absent)") {
      if (is != was) return false;
      continue;
    }
    if (is != "(absent)" && is != bytesIn(before, original)) return false;
    made += is != "(absent)";
  }
  return made == 0 || made == 2;
}

bool temporaryFilesLeft(const DriveFiles& files) {
  for (const auto& [path, bytes] : files)
    if (path.find(".sysswap+") != std::string::npos) return true;
  return false;
}

// The run with `plan`, in a process of its own that the power cut ends: true when it did.
bool runToTheCut(HardeningPc& pc, const std::string& script, const FaultPlan& plan) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    pc.run(script, plan);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == kPowerCutStatus;
}

// The operations of a run without a power cut.
std::vector<std::string> operationsOf(const Scenario& s, const std::string& script,
                                      const FaultPlan& faults) {
  HardeningPc clean;
  s.install(clean);
  return clean.run(script, faults).operations;
}

TEST(PowerCut, AtEveryOperationOfASwitchTheNextStartFindsAWholePairAndSaysWhatHappened) {
  for (const Scenario& s : kScenarios) {
    FaultPlan faults;
    const std::string script = s.failing ? "key ENTER\nkey ESC\nkey ESC\n" : "key ENTER\n";
    std::vector<std::string> ops = operationsOf(s, script, faults);
    if (s.failing) {
      for (unsigned n = 1; n <= ops.size() && !faults.operation; ++n)
        if (ops[n - 1].rfind("command COPY C:\\BOOT\\WORK.BAT C:\\", 0) == 0) faults.operation = n;
      ASSERT_NE(faults.operation, 0u) << s.name;
      faults.kind = FaultKind::CopyCut;
      ops = operationsOf(s, script, faults);  // the COPY gone wrong, and the put-back after it
    }
    int halfAtTheCut = 0, halfAfter = 0, cuts = 0;
    for (unsigned n = 1; n <= ops.size(); ++n) {
      const std::string what = std::string(s.name) + ", the power failing at operation " +
                               std::to_string(n) + " (" + ops[n - 1] + ")";
      HardeningPc pc;
      s.install(pc);
      const DriveFiles before = pc.files();
      FaultPlan plan = faults;
      plan.powerCut = n;
      ASSERT_TRUE(runToTheCut(pc, script, plan)) << what;
      ++cuts;
      const DriveFiles atTheCut = pc.files();
      // A journal cut while it was written lacks a line end: it is taken for none.
      const std::string journalBytes = bytesIn(atTheCut, kJournal);
      const bool journal = std::count(journalBytes.begin(), journalBytes.end(), '\n') == 3;
      const Pair cut = pairIn(s, before, atTheCut);
      halfAtTheCut += cut == Pair::Half;
      // Without a journal nothing of the pair had changed, or all of it was in place.
      if (!journal) EXPECT_NE(cut, Pair::Half) << what;

      const PcRun next = pc.run(kNextStart);
      const DriveFiles after = pc.files();
      const Pair now = pairIn(s, before, after);
      halfAfter += now == Pair::Half;
      EXPECT_NE(now, Pair::Half) << what << "\n" << differences(before, after);
      if (cut == Pair::Half) {
        EXPECT_EQ(now, Pair::Old) << what;
        EXPECT_TRUE(screenShows(next.transcript, "The last switch, to 1 Office, was cut short."))
            << what << "\n" << next.transcript;
        EXPECT_TRUE(screenShows(next.transcript, "The start-up files in force before it were put back and checked."))
            << what;
        EXPECT_TRUE(screenShows(next.transcript, "Restart the PC for them to take effect.")) << what;
      } else if (journal) {
        EXPECT_TRUE(screenShows(next.transcript, "The last switch, to 1 Office, ")) << what << "\n"
                                                                                    << next.transcript;
      }
      if (cut == Pair::New && journal)
        EXPECT_TRUE(screenShows(next.transcript, "The last switch, to 1 Office, had completed")) << what;
      // The files in force before: in force, or each in its backup.
      if (now == Pair::New) {
        for (int i = 0; i < s.targets; ++i) {
          const std::string was = bytesIn(before, kStartUpTargets[i].file);
          EXPECT_EQ(bytesIn(after, kStartUpTargets[i].backup), was == "(absent)" ? "" : was) << what;
        }
      }
      EXPECT_TRUE(firstCopiesWhole(before, after)) << what << "\n" << differences(before, after);
      EXPECT_EQ(bytesIn(after, kJournal), "(absent)") << what;
      EXPECT_FALSE(temporaryFilesLeft(after)) << what << "\n" << differences(before, after);
      EXPECT_EQ(next.outcome.kind, Outcome::Kind::Exit) << what;
    }
    std::cout << "[ cuts     ] " << s.name << ": " << cuts << " cuts, " << halfAtTheCut
              << " left half a pair at the cut, " << halfAfter << " after the next start\n";
    if (!s.failing) EXPECT_GT(halfAtTheCut, 0) << s.name;  // the walk meets the dangerous moments
  }
}

// The host's own files under a real kill: SIGKILL at random moments of a switch of large files
// (the terminal build's file operations, on host directories), then the next start.
TEST(PowerCut, AKillAtARandomMomentOfASwitchOnTheHostLeavesAWholePairAfterTheNextStart) {
  const Scenario& s = kScenarios[0];
  auto bigPc = [&](HardeningPc& pc) {
    s.install(pc);
    pc.write("C:\\AUTOEXEC.BAT", std::string(1 << 20, 'O'));
    pc.write("C:\\BOOT\\WORK.BAT", std::string(1 << 20, 'W'));
  };
  auto switchInAChild = [](HardeningPc& pc) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      pc.run("key ENTER\n");
      _exit(0);
    }
    return child;
  };
  HardeningPc timed;
  bigPc(timed);
  const auto began = std::chrono::steady_clock::now();
  waitpid(switchInAChild(timed), nullptr, 0);
  const auto whole = std::chrono::steady_clock::now() - began;
  std::mt19937 random(12345);
  int halfAtTheKill = 0;
  for (int kill = 0; kill < 25; ++kill) {
    HardeningPc pc;
    bigPc(pc);
    const DriveFiles before = pc.files();
    const pid_t child = switchInAChild(pc);
    std::this_thread::sleep_for(whole * std::uniform_real_distribution<double>(0, 1)(random));
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    halfAtTheKill += pairIn(s, before, pc.files()) == Pair::Half;
    pc.run(kNextStart);
    const DriveFiles after = pc.files();
    EXPECT_NE(pairIn(s, before, after), Pair::Half) << "kill " << kill;
    EXPECT_EQ(bytesIn(after, kJournal), "(absent)") << "kill " << kill;
    EXPECT_FALSE(temporaryFilesLeft(after)) << "kill " << kill << "\n" << differences(before, after);
  }
  std::cout << "[ kills    ] " << halfAtTheKill << " of 25 left half a pair at the kill\n";
}
}  // namespace
