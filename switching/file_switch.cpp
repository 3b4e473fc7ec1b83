// Start-up file switching.
#include "switching/file_switch.h"

#include "app/command_line.h"
#include "app/program.h"
#include "menu/menu_screen.h"
#include "switching/restart.h"

namespace {
constexpr int kCheckChannel = 1;
constexpr int kRefusalRow = 21;
constexpr unsigned kRefusalWidth = 79;
constexpr int kProgressColumn = 30;
const char* const kPairExtensions[] = {".BAT", ".SYS"};

// The values a command line is made of.
enum class Part : uint8_t { BootDrive, HomeDir, FileBase, HostDrive };

// "COPY " + from + fromName + " " + to + toName + " >NUL"
struct CopyCommand {
  Part from;
  const char* fromName;
  Part to;
  const char* toName;
};

// Backups first, then the boot drive, then what a Stacker boot drive needs besides.
constexpr CopyCommand kCommands[] = {
    {Part::BootDrive, ":\\AUTOEXEC.BAT", Part::HomeDir, "AUTOEXEC.SWX"},
    {Part::BootDrive, ":\\CONFIG.SYS", Part::HomeDir, "CONFIG.SWX"},
    {Part::FileBase, ".BAT", Part::BootDrive, ":\\AUTOEXEC.BAT"},
    {Part::FileBase, ".SYS", Part::BootDrive, ":\\CONFIG.SYS"},
    {Part::FileBase, ".BAT", Part::HostDrive, ":\\AUTOEXEC.BAT"},
    {Part::FileBase, ".SYS", Part::HostDrive, ":\\CONFIG.SYS"},
    {Part::FileBase, ".BAT", Part::BootDrive, ":\\AUTOEXEC._SB"},
    {Part::FileBase, ".SYS", Part::BootDrive, ":\\CONFIG._SB"},
};
constexpr int kCommandCount = sizeof kCommands / sizeof kCommands[0];
constexpr int kBootDriveCommands = 4;

Text withExtension(const Text& base, const char* extension) {
  Text name(base);
  name.append(extension);
  return name;
}

void refuse(Program& p, const Text& subject, const char* reason) {
  Runtime& rt = p.rt;
  rt.beep();
  Text message(subject);
  message.append(reason);
  writeAt(rt, kRefusalRow, 1, 4, 7, fitted(message, kRefusalWidth));
}

// Whether the file can be opened: its failure comes back instead of going to a trap.
Status probeFile(Program& p, const Text& name) {
  Runtime& rt = p.rt;
  return rt.attempt([&] {
    rt.closeFile(kCheckChannel);
    rt.openForReading(name, kCheckChannel);
    rt.closeFile(kCheckChannel);
  });
}

bool isMissing(const Status& probe) {
  const Text why(probe.error());
  return why == dos_error::kFileNotFound || why == dos_error::kPathNotFound;
}

// A COPY of a pair that is not there would report a switch that did not happen, and a file base
// with blanks or redirection in it would make the COPY lines do something else.
bool pairReady(Program& p, const Text& fileBase) {
  if (fileBase.empty() || !safeInCommand(fileBase)) {
    refuse(p, fileBase, " is not a valid file name - nothing was changed");
    return false;
  }
  for (const char* extension : kPairExtensions) {
    const Text name = withExtension(fileBase, extension);
    const Status found = probeFile(p, name);
    if (found.ok()) continue;
    if (isMissing(found)) {
      refuse(p, name, " not found - nothing was changed");
    } else {
      // Another failure (a drive not ready, say) is named as it is, not passed off as missing.
      Text reason(": ");
      reason.append(found.error());
      reason.append(" - nothing was changed");
      refuse(p, name, reason.c_str());
    }
    return false;
  }
  return true;
}

bool stackerBootDrive(const Settings& s) {
  return s.stackerInstalled == "Y" && s.bootDriveStacked == "Y";
}

const Text& part(const Program& p, const Text& fileBase, Part which) {
  switch (which) {
    case Part::BootDrive: return p.settings.bootDrive;
    case Part::HomeDir: return p.settings.homeDir;
    case Part::FileBase: return fileBase;
    case Part::HostDrive: break;
  }
  return p.stackerHostDrive;
}

void buildCommands(Program& p, const Text& fileBase, Text (&commands)[kCommandCount]) {
  const Settings& s = p.settings;
  if (!safeInCommand(s.bootDrive) || !safeInCommand(s.homeDir) ||
      (stackerBootDrive(s) && !safeInCommand(p.stackerHostDrive)))
    p.rt.fail(dos_error::kIllegalFunctionCall);
  for (int i = 0; i < kCommandCount; ++i) {
    const CopyCommand& row = kCommands[i];
    Text& c = commands[i];
    c.assign("COPY ");
    c.append(part(p, fileBase, row.from));
    c.append(row.fromName);
    c.append(' ');
    c.append(part(p, fileBase, row.to));
    c.append(row.toName);
    c.append(" >NUL");
  }
  // The interpreter refuses a line over its limit; found here, before the first COPY, the switch
  // stops with nothing changed instead of half-way.
  const int used = stackerBootDrive(s) ? kCommandCount : kBootDriveCommands;
  for (int i = 0; i < used; ++i)
    if (commands[i].length() > kCommandLineLimit) p.rt.fail(dos_error::kIllegalFunctionCall);
}

// A start-up file that is not on the boot drive has no backup: its COPY would fail unseen and
// leave the backup of an earlier switch standing in for it, so that backup is emptied.
void emptyStaleBackup(Program& p, const char* startupName, const char* backupName) {
  Runtime& rt = p.rt;
  Text startup(p.settings.bootDrive);
  startup.append(startupName);
  const Status found = probeFile(p, startup);
  if (found.ok()) return;
  if (!isMissing(found)) rt.fail(found.error());
  Text backup(p.settings.homeDir);
  backup.append(backupName);
  rt.openForWriting(backup, kCheckChannel);
  rt.closeFile(kCheckChannel);
}

void progressLine(Runtime& rt, int row, const char* text) {
  rt.placeCursor(row, kProgressColumn);
  rt.writeText(text, true);
}
}  // namespace

void runCommandStep(Program& p, const Text& line) {
  Runtime& rt = p.rt;
  rt.guarded("the command interpreter named by COMSPEC", [&] { rt.runCommand(line); });
}

void switchStartupFiles(Program& p) {
  Runtime& rt = p.rt;
  const Text fileBase = p.menu.entry(p.chosenEntry).fileBase;
  if (!pairReady(p, fileBase)) return;

  rt.setColours(7, 1);
  rt.clearScreen();
  if (p.rebootFlag == -1) {
    progressLine(rt, 13, "SysSWAPING IN PROGRESS...");
    progressLine(rt, 14, "    Copying Files........");
    progressLine(rt, 15, "  No BOOT option used.   ");
  }
  progressLine(rt, 13, "SysSWAP!ing In Progress...");
  Text commands[kCommandCount];
  rt.guarded("the boot drive and the home directory in SYSSWAP.DAT",
             [&] { buildCommands(p, fileBase, commands); });
  progressLine(rt, 15, "...Updating Boot Drive");
  rt.guarded("the boot drive and the home directory in SYSSWAP.DAT", [&] {
    emptyStaleBackup(p, ":\\AUTOEXEC.BAT", "AUTOEXEC.SWX");
    emptyStaleBackup(p, ":\\CONFIG.SYS", "CONFIG.SWX");
  });

  // Setup opened now would re-enter the menu with only some of the files copied: F3 waits.
  rt.holdTrap(TrapKey::F3);
  for (int i = 0; i < kBootDriveCommands; ++i) runCommandStep(p, commands[i]);
  if (stackerBootDrive(p.settings)) {
    progressLine(rt, 17, "...Updating Stacker Boot Drive");
    for (int i = kBootDriveCommands; i < kCommandCount; ++i) runCommandStep(p, commands[i]);
  }
  rt.releaseTrap(TrapKey::F3);
  finishSwitch(p);
}
