// What a switch will write, and the proof before its first COPY that all of it can be written:
// the files it replaces, their backups, the command lines, and the refusals of what cannot work.
// The plan is a plain record: the switch runs its file steps forward, the put-back backward, and
// the journal (switch_journal.h) is the plan written down for the repair at the next start.
#pragma once

#include <stdint.h>

#include "platform/text.h"

struct MenuEntry;
struct Program;

// The files one switch replaces: the boot drive's start-up files, then for a Stacker boot drive
// the host drive's pair and the second copies on the boot drive.
constexpr int kBootDriveTargets = 2;
constexpr int kMaxTargets = 6;
// The copies of the user's own start-up files made at the first switch and never replaced.
constexpr int kFirstCopies = 2;

struct SwitchPlan {
  // Out of line: the defaults take more code than a call, and two functions make a plan.
  __attribute__((noinline)) SwitchPlan();

  Text fileBase;  // the chosen entry's
  char bootDrive = 0;
  char hostDrive = 0;  // the Stacker host drive, for a Stacker boot drive
  int targets = kBootDriveTargets;
  // The target was there before the switch: only "File not found" at its backup says it was not.
  bool existed[kMaxTargets] = {};
  bool firstCopies = false;  // AUTOEXEC.1ST and CONFIG.1ST are both still to be made
};

// The names and command lines of target `i` (0-based), each written into the caller's `name`
// (or `line`), which is handed back. The home directory is the settings'.
Text& targetFile(const SwitchPlan& plan, int i, Text& name);      // C:\AUTOEXEC.BAT
Text& sourceFile(const SwitchPlan& plan, int i, Text& name);      // C:\BOOT\WORK.BAT
Text& backupFile(const Program& program, int i, Text& name);     // C:\BOOT\AUTOEXEC.SWX
Text& firstCopyFile(const Program& program, int i, Text& name);  // C:\BOOT\AUTOEXEC.1ST
// "COPY " + from + " " + to + " >NUL"; `line` is neither `from` nor `to`.
Text& copyLine(const Text& from, const Text& to, Text& line);

// The journal of a switch, in the home directory.
Text& journalFile(const Program& program, Text& name);  // C:\BOOT\SYSSWAP.JNL
// Whether every target holds the bytes of its source: the plan's pair is in force. A file that is
// there but cannot be read sets `*unreadable` (the runtime's last failure names it).
bool pairInForce(Program& program, const SwitchPlan& plan, bool* unreadable = nullptr);

// Whether the boot drive is a Stacker drive whose host drive gets the pair too.
bool isStackerBootDrive(const Program& program);

// Checks the file base of `e`, entry number `entry`: `refusal` says why it cannot be used.
bool entryUsable(const MenuEntry& e, int16_t entry, Text& refusal);
// The home directory must fit every command line of the switch: a failing step (the settings
// are wrong), which the first-run trap can mend.
void checkHomeDirectory(Program& program);
// Looks at everything the switch will read and write, with SysSWAP's own file operations and
// without changing any of it, and fills in `plan`. False, with `refusal`, when any of it fails;
// `refusal` holds the names looked at meanwhile.
bool planSwitch(Program& program, SwitchPlan& plan, Text& refusal);
