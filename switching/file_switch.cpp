// Start-up file switching: the checks before the first COPY, the backups, the pair put in place,
// every copy checked byte for byte, and the files in force put back when any of it fails.
#include "switching/file_switch.h"

#include "config/program.h"
#include "runtime/screen_text.h"
#include "switching/file_bytes.h"
#include "switching/restart.h"
#include "switching/switch_plan.h"
#include "switching/switch_report.h"

namespace {
constexpr int kRefusalRow = 21;
constexpr unsigned kRefusalWidth = 79;
constexpr int kProgressColumn = 30;
constexpr const char* kNothingChanged = " - nothing was changed";
constexpr const char* kSettingsToFix = "the boot drive and the home directory in SYSSWAP.DAT";

// The reason is cut, never the words that say the files are as they were.
void refuse(Program& p, const Text& reason) {
  Runtime& rt = p.rt;
  rt.beep();
  Text message = reason.slice(0, kRefusalWidth - Text(kNothingChanged).length());
  message.append(kNothingChanged);
  writeAt(rt, kRefusalRow, 1, 4, 7, fitted(message, kRefusalWidth));
}

void progressLine(Runtime& rt, int row, const char* text) {
  rt.placeCursor(row, kProgressColumn);
  rt.writeText(text, true);
}

void showProgress(Program& p) {
  Runtime& rt = p.rt;
  rt.setColours(7, 1);
  rt.clearScreen();
  if (p.rebootFlag == -1) {
    progressLine(rt, 13, "SysSWAPING IN PROGRESS...");
    progressLine(rt, 14, "    Copying Files........");
    progressLine(rt, 15, "  No BOOT option used.   ");
  }
  progressLine(rt, 13, "SysSWAP!ing In Progress...");
  progressLine(rt, 15, "...Updating Boot Drive");
}

// What went wrong with one copy, for the report; empty when the copy is good.
Text checkCopy(Program& p, const Text& copy, const Text& original) {
  bool same = false;
  const Status s = sameBytes(p.rt, copy, original, same);
  if (s.failed()) return failureText(copy, s);
  Text what;
  if (!same) {
    what = copy;
    what.append(" does not match ");
    what.append(original);
  }
  return what;
}

Text checkEmpty(Program& p, const Text& path) {
  uint32_t size = 0;
  const Status s = fileSize(p.rt, path, size);
  if (s.failed()) return failureText(path, s);
  Text what;
  if (size != 0) {
    what = path;
    what.append(" is not empty");
  }
  return what;
}

// A start-up file that was not there is stood for by an empty file; one that was, by a COPY.
// Interpreter failures go to the error trap in force: nothing on the boot drive has changed. A
// copy found wrong is deleted, so that no one takes it for the file it should hold.
Text keepCopy(Program& p, bool existed, const Text& original, const Text& copy) {
  Runtime& rt = p.rt;
  Text what;
  if (existed) {
    rt.runCommand(copyLine(original, copy));
    what = checkCopy(p, copy, original);
  } else {
    const Status made = makeEmptyFile(rt, copy);
    what = made.failed() ? failureText(copy, made) : checkEmpty(p, copy);
  }
  if (!what.empty()) rt.attempt([&] { rt.removeFile(copy); });
  return what;
}

// The user's own start-up files, kept at the first switch, then the backups of this switch.
// Returns what failed, or an empty text when every copy is good.
Text backUp(Program& p, const SwitchPlan& plan) {
  for (int k = 0; k < kFirstCopies; ++k) {
    if (!plan.firstCopy[k]) continue;
    const Text what = keepCopy(p, plan.existed[k], targetFile(p, k), firstCopyFile(p, k));
    if (!what.empty()) return what;
  }
  for (int i = 0; i < plan.targets; ++i) {
    const Text what = keepCopy(p, plan.existed[i], targetFile(p, i), backupFile(p, i));
    if (!what.empty()) return what;
  }
  return Text();
}

// Target `i` as it was before the switch, checked; false when that cannot be shown.
bool putBack(Program& p, const SwitchPlan& plan, int i) {
  Runtime& rt = p.rt;
  const Text target = targetFile(p, i);
  if (!plan.existed[i]) {
    const Status removed = rt.attempt([&] { rt.removeFile(target); });
    uint32_t size = 0;
    const Status gone = fileSize(rt, target, size);
    return (removed.ok() || isMissing(removed)) && isMissing(gone);
  }
  const Text backup = backupFile(p, i);
  rt.attempt([&] { rt.runCommand(copyLine(backup, target)); });
  if (checkCopy(p, target, backup).empty()) return true;
  // The interpreter could not do it: SysSWAP's own file operations are the last resort.
  return copyBytes(rt, backup, target).ok() && checkCopy(p, target, backup).empty();
}

// Installs target by target, each checked as soon as it is copied. On a failure every target
// written so far is put back; the report does not return.
void install(Program& p, const SwitchPlan& plan) {
  Runtime& rt = p.rt;
  for (int i = 0; i < plan.targets; ++i) {
    if (i == kBootDriveTargets) progressLine(rt, 17, "...Updating Stacker Boot Drive");
    const Text source = sourceFile(plan, i);
    const Text target = targetFile(p, i);
    const Text line = copyLine(source, target);
    const Status ran = rt.attempt([&] { rt.runCommand(line); });
    const Text what = ran.failed() ? failureText(line, ran) : checkCopy(p, target, source);
    if (what.empty()) continue;

    bool unrestored[kMaxTargets] = {};
    bool allBack = true;
    for (int k = 0; k <= i; ++k) {
      unrestored[k] = !putBack(p, plan, k);
      allBack = allBack && !unrestored[k];
    }
    rt.noteFiles(allBack ? Outcome::Files::PutBack : Outcome::Files::Uncertain);
    reportFailedSwitch(p, plan, what, allBack ? Aftermath::PutBack : Aftermath::Uncertain,
                       unrestored);
  }
}
}  // namespace

void switchStartupFiles(Program& p) {
  Runtime& rt = p.rt;
  SwitchPlan plan;
  Text refusal;
  if (!entryUsable(p, p.chosenEntry, refusal)) return refuse(p, refusal);
  plan.fileBase = p.menu.entry(p.chosenEntry).fileBase.text();
  // From here to the end of the switch and its checks, a request to stop waits.
  rt.holdStops(true);
  rt.guarded(kSettingsToFix, [&] { checkHomeDirectory(p); });
  if (!planSwitch(p, plan, refusal)) {
    rt.holdStops(false);
    return refuse(p, refusal);
  }

  showProgress(p);
  // Setup opened now would re-enter the menu with only some of the files copied: F3 waits.
  rt.holdTrap(TrapKey::F3);
  // Run again from here after the first-run dialog: the settings it set are checked afresh and
  // the command lines formed from them.
  bool again = false;
  rt.guarded(kSettingsToFix, [&] {
    if (again) {
      checkHomeDirectory(p);
      if (!planSwitch(p, plan, refusal))
        reportFailedSwitch(p, plan, refusal, Aftermath::NothingChanged, nullptr);
    }
    again = true;
    const Text what = backUp(p, plan);
    if (!what.empty()) reportFailedSwitch(p, plan, what, Aftermath::NothingChanged, nullptr);
  });
  install(p, plan);
  rt.noteFiles(Outcome::Files::Switched);
  rt.holdStops(false);
  rt.releaseTrap(TrapKey::F3);
  finishSwitch(p);
}
