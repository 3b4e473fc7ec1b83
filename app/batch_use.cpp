// Batch use: the entry in force told in one line and the exit status, and the switch to an entry
// with every check, backup and verification of a switch from the menu.
#include "app/batch_use.h"

#include "app/options.h"
#include "config/setup_answers.h"
#include "program/program.h"
#include "switching/file_bytes.h"
#include "switching/file_switch.h"
#include "switching/stacker_detection.h"
#include "switching/switch_plan.h"

namespace {
constexpr char kNoPair[] = "none: the start-up files in force are not a pair of the menu";
constexpr char kCutShort[] = "a switch was cut short; SYSSWAP repairs it";
constexpr char kBadBootDrive[] = "bad boot drive in SYSSWAP.DAT";
constexpr char kNotSwitched[] = "the switch failed";

// The line the run ends with: "2 Games" and `after` (only `after` for no entry, n = 0). A
// failure is told as the runtime tells its own; an entry number above the count, given as -n, as
// the options refuse a bad one ("Invalid entry number - /S:9" and `after`).
[[noreturn]] void endWith(Program& p, int16_t n, const char* after, uint8_t exitCode) {
  Text line;
  if (exitCode == kExitFailed) line.assign("SysSWAP! ended: ");
  if (n < 0) {
    line.assign(kInvalidEntry);
    line.append("/S:");
    line.appendNumber(static_cast<uint32_t>(-n));
  } else if (n) {
    line.appendNumber(static_cast<uint32_t>(n));
    line.append(' ');
    const MenuText title = p.menu.entry(n).title;
    line.append(title.c_str(), title.length());
  }
  line.append(after);
  p.rt.endWithLine(line, exitCode);
}
}  // namespace

void endBatchFailure(Program& p, const char* what) { endWith(p, 0, what, kExitFailed); }

namespace {

// Whether the first `targets` files a switch to entry n writes hold its pair; an entry that no
// switch would install (a device name would be opened as the device) never is. A function of its
// own, so that its plan is not on the stack while a switch runs.
__attribute__((noinline)) bool entryInForce(Program& p, int16_t n, int targets, bool& unreadable) {
  SwitchPlan plan;
  const MenuEntry e = p.menu.entry(n);
  // The refusal is not wanted: the file base's place holds it until the base goes there.
  if (!entryUsable(e, n, plan.fileBase)) return false;
  plan.fileBase.clear();
  plan.fileBase.append(e.fileBase.c_str(), e.fileBase.length());
  plan.bootDrive = p.settings.bootDrive[0];
  plan.hostDrive = p.stackerHostDrive;
  plan.targets = targets;
  return pairInForce(p, plan, &unreadable);
}

// /Q: the boot drive's AUTOEXEC.BAT and CONFIG.SYS compared with each entry's pair, the first
// that matches told. A journal that stands may mean half of one switch is in force: no entry is
// named until a start without options has repaired it.
[[noreturn]] void tellEntryInForce(Program& p) {
  Runtime& rt = p.rt;
  Text name;
  uint32_t size = 0;
  if (!isMissing(fileSize(rt, journalFile(p, name), size).error())) endBatchFailure(p, kCutShort);
  const Text& boot = p.settings.bootDrive;
  if (boot.length() != 1 || !isAsciiLetter(boot[0])) endBatchFailure(p, kBadBootDrive);
  for (int16_t n = 1; n <= p.menu.count; ++n) {
    bool unreadable = false;
    if (entryInForce(p, n, kBootDriveTargets, unreadable))
      endWith(p, n, "", static_cast<uint8_t>(n));
    if (unreadable) rt.endWithFailure();
  }
  endWith(p, 0, kNoPair, 0);
}

// The Stacker host drive found as the menu finds it; a report that cannot be had ends the run,
// since no setup editor runs here to mend it.
void findStackerHost(Program& p) {
  Runtime& rt = p.rt;
  const Status found = rt.attempt([&] { detectStackerHost(p); });
  rt.armErrorTrap(ErrorTrap::None);
  if (found.failed()) rt.endWithFailure();
}

// /S:n, once the menu is read.
void switchToEntry(Program& p) {
  BatchUse& b = p.batch;
  if (b.entry > p.menu.count) endWith(p, static_cast<int16_t>(-b.entry), kRefusalHint, kExitRefused);
  if (!b.repaired) {
    b.repaired = true;
    repairCutSwitch(p);
  }
  if (saysYes(p.settings.stackerInstalled)) findStackerHost(p);
  // In entry n's own AUTOEXEC.BAT, SYSSWAP /S:n must not switch again and again.
  bool unreadable = false;
  if (entryInForce(p, b.entry, isStackerBootDrive(p) ? kMaxTargets : kBootDriveTargets, unreadable))
    endWith(p, b.entry, " is in force already", 0);
  p.chosenEntry = b.entry;
  switchStartupFiles(p);  // a refusal ends the run with its line
}

// The menu phase of batch use: a screen that waits for its key (a cut switch put back at the
// start, a switch that failed) comes back here.
void useInBatch(Program& p) {
  // Back here after the switch began (its entry is chosen then): its screen said it failed.
  if (p.chosenEntry) endBatchFailure(p, kNotSwitched);
  loadMenuFile(p.rt, p.menu);
  if (p.batch.kind == BatchUse::Kind::Query) tellEntryInForce(p);
  switchToEntry(p);
}
}  // namespace

void runBatchUse(Program& p) {
  if (p.batch.noRestart) p.rebootFlag = -1;
  p.rt.runMenuPhase(useInBatch);
}
