// Stacker host-drive detection: the Stacker utility's report is searched for the item that
// names the boot drive; the letter after it is the host drive. Any failure from the start of the
// detection on goes to the Stacker trap, whose handler (app/error_traps.cpp) shows the notice
// below and opens the setup editor.
#include "switching/stacker_detection.h"

#include "program/program.h"
#include "runtime/command_line.h"
#include "runtime/screen_text.h"

namespace {
constexpr const char* kReportName = "STACKER.SWX";
// From the 1-based match position to the host letter: just past "Drive X: was drive ".
constexpr unsigned kHostLetterOffset = 19;

// Whether the Stacker directory can start the report command: a path from a drive's root or
// from the current drive's root, with nothing in it that a command line would take for more
// than a name. Anything else (the dialog's own "Stacker Not Present Or Not Found", "DEL\BOOT\"
// that would make the line a built-in command) gives no report.
bool reportCommandPossible(const Text& stackerDir) {
  if (stackerDir.empty() || !safeInCommand(stackerDir)) return false;
  const char drive = stackerDir[0];
  return drive == '\\' || (isAsciiLetter(drive) && stackerDir[1] == ':' && stackerDir[2] == '\\');
}

// The report command, formed in `line`.
void runReportCommand(Program& p, Text& line) {
  Runtime& rt = p.rt;
  const Settings& s = p.settings;
  if (!safeInCommand(s.homeDir)) rt.fail(dos_error::kIllegalFunctionCall);
  line = s.stackerDir;
  line.append("STACKER>");
  line.append(s.homeDir);
  line.append(kReportName);
  rt.runCommand(line);
}

// The first report item that holds `target`, and the 1-based position of `target` in it;
// 0 when no item does. The report's path is formed in `item` first.
unsigned findInReport(Program& p, const Text& target, Text& item) {
  Runtime& rt = p.rt;
  item = p.settings.homeDir;
  item.append(kReportName);
  rt.closeFile(kSecondChannel);
  rt.openForReading(item, kSecondChannel);
  unsigned position = 0;
  while (position == 0 && !rt.atEndOfFile(kSecondChannel)) {
    rt.readItem(kSecondChannel, item);
    position = item.find(target);
  }
  rt.closeFile(kSecondChannel);
  return position;
}
}  // namespace

void detectStackerHost(Program& p) {
  Runtime& rt = p.rt;
  const Settings& s = p.settings;
  rt.armErrorTrap(ErrorTrap::Stacker);
  // The host is the boot drive unless a report item names another: so it stays when no report
  // can be made, or the report has no matching item. Only a switch reads it, and none starts
  // before a detection that meets a failure is made again.
  p.stackerHostDrive = s.bootDrive[0];
  if (!reportCommandPossible(s.stackerDir)) return;
  Text item;
  runReportCommand(p, item);
  // F3 would reload the menu and start a new detection: held while the report is in use.
  rt.holdTrap(TrapKey::F3);
  Text target("Drive ");
  target.append(s.bootDrive);
  target.append(": was drive ");
  const unsigned position = findInReport(p, target, item);
  // The home directory is current (start-up made it so): the bare name finds the report.
  target.assign("DEL STACKER.SWX >NUL");
  rt.runCommand(target);
  if (position) {
    p.stackerHostDrive = item[position - 1 + kHostLetterOffset];
    rt.setColours(7, 1);
    rt.placeCursor(5, 28);
    target.assign("Stacker Boot Drive is ");
    if (p.stackerHostDrive) target.append(p.stackerHostDrive);
    rt.writeText(target, true);
  }
  rt.releaseTrap(TrapKey::F3);
}

void stackerNotFound(Program& p) {
  Runtime& rt = p.rt;
  // In the colours in force: those the menu screen left.
  rt.placeCursor(21, 1);
  writeBlanks(rt, 79);
  rt.beep();
  rt.beep();
  rt.placeCursor(5, 28);
  rt.writeText("Stacker Not Found. Check Setup", true);
  rt.pause(2);
}
