// Start-up file switching: the checks before the first COPY, the backups, the pair put in place,
// every copy checked byte for byte, and the files in force put back when any of it fails.
#include "switching/file_switch.h"

#include "program/program.h"
#include "runtime/screen_text.h"
#include "switching/file_bytes.h"
#include "switching/restart.h"
#include "switching/switch_journal.h"
#include "switching/switch_plan.h"
#include "switching/switch_report.h"

namespace {
constexpr int kRefusalRow = 21;
constexpr unsigned kRefusalWidth = 79;
constexpr int kProgressColumn = 30;
constexpr char kNothingChanged[] = " - nothing was changed";
constexpr char kHadCompleted[] = " had completed";
constexpr char kCutBeforeAnyChange[] = " was cut short - nothing was changed";
constexpr const char* kSettingsToFix = "the boot drive and the home directory in SYSSWAP.DAT";

void note(Program& p, const Text& text) {
  writeFittedAt(p.rt, place(kRefusalRow, 1, 4, 7), text, kRefusalWidth);
}

// The reason is cut, never the words that say the files are as they were.
void refuse(Program& p, Text& reason) {
  reason.truncate(kRefusalWidth - (sizeof kNothingChanged - 1));
  reason.append(kNothingChanged);
  // SYSSWAP /S:n has no menu to come back to: the refusal is its line.
  if (p.batch.kind != BatchUse::Kind::None) p.rt.endWithLine(reason, kExitRefused);
  p.rt.beep();
  note(p, reason);
}

void progressLine(Runtime& rt, int row, const char* text) {
  rt.placeCursor(row, kProgressColumn);
  rt.writeText(text, true);
}

// The progress screen: the first three lines only when no restart follows; the later lines of
// the same rows are written over them.
struct ProgressLine {
  uint8_t row;
  const char* text;
};
constexpr int kNoRestartLines = 3;
const ProgressLine kProgress[] = {
    {13, "SysSWAPING IN PROGRESS..."},
    {14, "    Copying Files........"},
    {15, "  No BOOT option used.   "},
    {13, "SysSWAP!ing In Progress..."},
    {15, "...Updating Boot Drive"},
};
constexpr int kProgressLines = sizeof kProgress / sizeof kProgress[0];

void showProgress(Program& p) {
  Runtime& rt = p.rt;
  rt.setColours(7, 1);
  rt.clearScreen();
  for (int i = p.rebootFlag == -1 ? 0 : kNoRestartLines; i < kProgressLines; ++i)
    progressLine(rt, kProgress[i].row, kProgress[i].text);
}

// The trap keys whose actions wait while the files are copied and checked, and while a failed
// switch is put back (the menu coming back releases them): setup would re-enter the menu with
// only some of the files copied, and a move onto a note too long for its row fails into a trap
// that ends the run, between two COPYs.
void holdUntilCopied(Runtime& rt, bool held) {
  static constexpr TrapKey kKeys[] = {TrapKey::F3, TrapKey::KeypadUp, TrapKey::KeypadDown,
                                      TrapKey::CursorUp, TrapKey::CursorDown};
  for (TrapKey key : kKeys) held ? rt.holdTrap(key) : rt.releaseTrap(key);
}

// What went wrong with `subject`, in `what`.
Text& told(const Text& subject, const char* says, Text& what) {
  what = subject;
  what.append(says);
  return what;
}

// False, with what went wrong in `what`, when `copy` does not hold the bytes of `original`.
bool copyGood(Runtime& rt, const Text& copy, const Text& original, Text& what) {
  bool same = false;
  const Status s = sameBytes(rt, copy, original, same);
  // Its own reason (a full directory, say) went to NUL: "File not found" would hide it.
  if (isFileNotFound(s.error())) {
    told(copy, " was not made by its COPY", what);
    return false;
  }
  if (!okOrTold(s, copy, what)) return false;
  if (same) return true;
  told(copy, " does not match ", what).append(original);
  return false;
}

// A start-up file that was not there is stood for by an empty file; one that was, by a COPY.
// Whether it is there is decided here, at the moment of its copy, and `existed` tells which.
// Interpreter failures go to the error trap in force: nothing on the boot drive has changed. A
// copy found wrong is deleted, so that no one takes it for the file it should hold. The COPY
// line is formed in `what`, which says what went wrong only once something has.
bool keepCopy(Runtime& rt, const Text& original, const Text& copy, bool& existed, Text& what) {
  bool good = okOrTold(fileThere(rt, original, existed), original, what);
  if (good && existed) {
    rt.runCommand(copyLine(original, copy, what));
    good = copyGood(rt, copy, original, what);
  } else if (good) {
    uint32_t size = 0;
    good = okOrTold(makeEmptyFile(rt, copy), copy, what) &&
           okOrTold(fileSize(rt, copy, size), copy, what);
    if (good && size != 0) {
      told(copy, " is not empty", what);
      good = false;
    }
  }
  if (!good) removeFileStatus(rt, copy);
  return good;
}

// The first copies go as a pair: one left without the other would never be made again.
void dropFirstCopies(Program& p) {
  Runtime& rt = p.rt;
  Text name;
  for (int k = 0; k < kFirstCopies; ++k) removeFileStatus(rt, firstCopyFile(p, k, name));
}

// The user's own start-up files, kept at the first switch under a journal that says so, then
// the backups of this switch; false, with what failed, at the first copy that is not good. A
// function of its own, so that its texts are not on the stack while the pair is installed.
__attribute__((noinline)) bool backUp(Program& p, SwitchPlan& plan, Text& what) {
  Text target, copy;
  bool existed = false;  // of a first copy's original: its backup decides again
  if (plan.firstCopies) {
    if (!writeJournal(p, plan, JournalStep::FirstCopies, what)) return false;
    for (int k = 0; k < kFirstCopies; ++k) {
      if (keepCopy(p.rt, targetFile(plan, k, target), firstCopyFile(p, k, copy), existed, what))
        continue;
      dropFirstCopies(p);
      return false;
    }
  }
  for (int i = 0; i < plan.targets; ++i)
    if (!keepCopy(p.rt, targetFile(plan, i, target), backupFile(p, i, copy), plan.existed[i], what))
      return false;
  return true;
}

// A switch that stops before the boot drive changes leaves no journal.
[[noreturn]] void reportUnchanged(Program& p, const SwitchPlan& plan, const Text& what) {
  removeJournal(p);
  reportFailedSwitch(p, Outcome::Files::Untouched, false, plan, what, nullptr);
}

// Whether `copy` holds the bytes of `original`; the report of a put-back names the target only.
bool holdsSame(Runtime& rt, const Text& copy, const Text& original) {
  bool same = false;
  return sameBytes(rt, copy, original, same).ok() && same;
}

// The put-back runs at the bottom of the deepest stack of the switch: each of its steps below is
// a function of its own, with no more texts than it needs while it calls DOS.

// Target `i`, which was not there before the switch, deleted; whether it is gone.
__attribute__((noinline)) bool deletedAgain(Program& p, const SwitchPlan& plan, int i) {
  Runtime& rt = p.rt;
  Text target;
  targetFile(plan, i, target);
  const Status removed = removeFileStatus(rt, target);
  uint32_t size = 0;
  const Status gone = fileSize(rt, target, size);
  return (removed.ok() || isMissing(removed.error())) && isMissing(gone.error());
}

// The COPY line that puts target `i` back from its backup, in `line`.
__attribute__((noinline)) Text& putBackLine(Program& p, const SwitchPlan& plan, int i, Text& line) {
  Text backup, target;
  return copyLine(backupFile(p, i, backup), targetFile(plan, i, target), line);
}

// The COPY of target `i`'s backup onto it, whatever becomes of it: the check after it tells.
__attribute__((noinline)) void copyBackByCommand(Program& p, const SwitchPlan& plan, int i) {
  Text line;
  runCommandStatus(p.rt, putBackLine(p, plan, i, line));
}

// Whether target `i` holds its backup's bytes, else once SysSWAP's own file operations copied
// them: the last resort when the interpreter could not do it.
__attribute__((noinline)) bool backupInPlace(Program& p, const SwitchPlan& plan, int i) {
  Runtime& rt = p.rt;
  Text target, backup;
  targetFile(plan, i, target);
  backupFile(p, i, backup);
  if (holdsSame(rt, target, backup)) return true;
  return copyBytes(rt, backup, target).ok() && holdsSame(rt, target, backup);
}

// Target `i` as it was before the switch, checked; false when that cannot be shown.
bool putBack(Program& p, const SwitchPlan& plan, int i) {
  if (!plan.existed[i]) return deletedAgain(p, plan, i);
  copyBackByCommand(p, plan, i);
  return backupInPlace(p, plan, i);
}

// Every target up to `last` put back, the last first; the report of `what` does not return. Once
// all are back the journal goes; while any is not, it stays, and so do the backups it names (one
// that cannot be removed puts them back again at the next start). The texts of the put-back are
// not on the stack while the report waits for its key.
[[noreturn]] void putBackAndReport(Program& p, const SwitchPlan& plan, int last, const Text& what,
                                   bool atStart) {
  bool unrestored[kMaxTargets] = {};
  bool allBack = true;
  for (int k = last; k >= 0; --k) {
    unrestored[k] = !putBack(p, plan, k);
    allBack = allBack && !unrestored[k];
  }
  if (allBack) removeJournal(p);
  const Outcome::Files files = allBack ? Outcome::Files::PutBack : Outcome::Files::Uncertain;
  p.rt.noteFiles(files);
  reportFailedSwitch(p, files, atStart, plan, what, unrestored);
}

// Installs target by target, each checked as soon as it is copied; the number of the first that
// fails, with what went wrong in `what`, or -1 once all are in place. The COPY line is formed in
// `what`, and a failure of its own is told after it. A function of its own, so that its texts are
// not on the stack while the backups' COPYs run, nor while a failure is put back and reported.
__attribute__((noinline)) int install(Program& p, const SwitchPlan& plan, Text& what) {
  Runtime& rt = p.rt;
  Text source, target;
  for (int i = 0; i < plan.targets; ++i) {
    if (i == kBootDriveTargets) progressLine(rt, 17, "...Updating Stacker Boot Drive");
    copyLine(sourceFile(plan, i, source), targetFile(plan, i, target), what);
    if (!okOrTold(runCommandStatus(rt, what), what) ||
        !copyGood(rt, target, source, what))
      return i;
  }
  return -1;
}
}  // namespace

void switchStartupFiles(Program& p) {
  Runtime& rt = p.rt;
  SwitchPlan plan;
  Text refusal;
  const MenuEntry entry = p.menu.entry(p.chosenEntry);
  if (!entryUsable(entry, p.chosenEntry, refusal)) return refuse(p, refusal);
  plan.fileBase.append(entry.fileBase.c_str(), entry.fileBase.length());
  // From here to the end of the switch and its checks, a request to stop waits.
  rt.holdStops(true);
  rt.guarded(kSettingsToFix, [&] { checkHomeDirectory(p); });
  if (!planSwitch(p, plan, refusal)) {
    rt.holdStops(false);
    return refuse(p, refusal);
  }

  // The entry's file base is in the plan: from here on the menu needs no more than its list
  // window and note row, and what the rest of its entries held goes to the COPY commands too.
  keepOnlyTheList(rt, p.menu);
  showProgress(p);
  holdUntilCopied(rt, true);
  // A COPY whose interpreter cannot be started meets the trap in force, which ends the run (no
  // setup answer starts an interpreter): nothing on the boot drive has changed yet, and the
  // journal of first copies it leaves has them removed at the next start, to be made again.
  if (!backUp(p, plan, refusal)) reportUnchanged(p, plan, refusal);
  // Every backup is good: from the journal's flush on, a cut switch is repaired at the next start.
  if (!writeJournal(p, plan, JournalStep::Pair, refusal)) reportUnchanged(p, plan, refusal);
  const int failed = install(p, plan, refusal);
  // Every target written so far is put back.
  if (failed >= 0) putBackAndReport(p, plan, failed, refusal, false);
  // Every file is in place and checked: the switch is done once the journal is gone (one that
  // stays is found whole at the next start).
  removeJournal(p);
  rt.noteFiles(Outcome::Files::Switched);
  rt.holdStops(false);
  holdUntilCopied(rt, false);
  finishSwitch(p);
}

void repairCutSwitch(Program& p) {
  SwitchPlan plan;
  JournalStep step;
  Text said;
  const Status read = readJournal(p, plan, step, said);
  if (isMissing(read.error())) return;
  // One that stands unread keeps every switch refused until it can be read.
  if (read.failed()) {
    okOrTold(read, journalFile(p, said));
    return note(p, said);
  }
  // A repair cut short in its turn is done again at the next start: the journal goes last.
  if (step == JournalStep::Pair && !pairInForce(p, plan)) {
    said.append(" was cut short.");
    putBackAndReport(p, plan, plan.targets - 1, said, true);
  }
  // Cut while the first copies were made: the start-up files in force were never touched.
  if (step == JournalStep::FirstCopies) dropFirstCopies(p);
  removeJournal(p);
  if (step == JournalStep::None) return;
  const bool completed = step == JournalStep::Pair;
  // The title gives way, never the words that say what happened.
  const unsigned room =
      kRefusalWidth + 1 - (completed ? sizeof kHadCompleted : sizeof kCutBeforeAnyChange);
  if (said.length() > room) {
    said.truncate(room - 1);
    said.append(',');
  }
  said.append(completed ? kHadCompleted : kCutBeforeAnyChange);
  note(p, said);
}
