// The first-run dialog: the six settings asked one by one, the settings file written, then a
// summary to confirm; a rejected summary asks everything again.
#include "config/first_run_dialog.h"

#include "config/program.h"
#include "config/setup_answers.h"
#include "runtime/text_wrap.h"

namespace {
void drawHeading(Runtime& rt) {
  rt.placeCursor(1, 31);
  rt.writeText("SysSWAP! Configure", true);
}

void askSettings(Program& p) {
  Runtime& rt = p.rt;
  Settings& s = p.settings;
  rt.placeCursor(10, 1);
  s.bootDrive = askFirstCharacter(rt, kAskBootDrive);
  s.homeDir = askDirectory(rt, kAskHomeDir);
  s.restartType = restartTypeFor(askFirstCharacter(rt, kAskRestartType), kColdBoot);
  s.stackerInstalled = askFirstCharacter(rt, "Do You Have Stacker Installed");
  // Without Stacker the stacked-drive question is not asked and its answer keeps what it was.
  if (s.stackerInstalled == kYes) {
    s.bootDriveStacked = askFirstCharacter(rt, kAskBootDriveStacked);
    if (s.bootDriveStacked == kYes) {
      s.stackerDir = askDirectory(rt, kAskStackerDir);
      return;
    }
  }
  s.stackerDir = kStackerNotPresent;
}

// `text` from the cursor's row on, wrapped at blanks, each row with a line end.
void writeWrapped(Runtime& rt, const Text& text) {
  for (unsigned from = 0; from < text.length();) rt.writeText(nextWrappedRow(text, from, 80), true);
}

// Until the file is written: a home directory that cannot take it is reported and asked again;
// Escape at the question leaves the program with the settings as they were.
void writeSettingsFile(Program& p) {
  Runtime& rt = p.rt;
  for (;;) {
    const Status written = rt.attempt([&] { writeSettings(p); });
    if (written.ok()) return;
    Text report(settingsPath(p.settings));
    report.append(" cannot be written: ");
    report.append(written.error());
    writeWrapped(rt, report);
    rt.writeText("Type another directory, or press Escape to leave with the settings untouched.", true);
    if (!askDirectoryOrEscape(rt, kAskHomeDir, p.settings.homeDir)) {
      Text message("SysSWAP! ended: ");
      message.append(report);
      message.append(". The settings were left as they were.");
      rt.endWithMessage(message);
    }
  }
}

void writeSummaryLine(Runtime& rt, const char* label, const Text& value) {
  rt.writeText(label, false);
  rt.writeText(value, true);
}

void showSummary(Program& p) {
  Runtime& rt = p.rt;
  const Settings& s = p.settings;
  rt.clearScreen();
  drawHeading(rt);
  // This label has always stood before the boot drive.
  writeSummaryLine(rt, "Stacker Host Drive Is ", s.bootDrive);
  writeSummaryLine(rt, "SysSWAP! Path: ", s.homeDir);
  writeSummaryLine(rt, "Default Boot Type Is: ", s.restartType);
  writeSummaryLine(rt, "Stacker Present? ", s.stackerInstalled);
  if (s.stackerInstalled == kNo) return;
  writeSummaryLine(rt, "Stacking Boot Drive? ", s.bootDriveStacked);
  writeSummaryLine(rt, "Stacker Path: ", s.stackerDir);
}

// What failed, from row 3, above the questions: the user answers them knowing what is wrong.
void showFailure(Runtime& rt, const Text& failure) {
  rt.setColours(15, 1);
  rt.placeCursor(3, 1);
  Text sentence = failure.slice(0, 1).upper();  // "the command interpreter ..." starts a row
  sentence.append(failure.slice(1, failure.length()));
  writeWrapped(rt, sentence);
  rt.setColours(7, 1);
  rt.writeText("Answer the setup questions below; then SysSWAP! tries again.", true);
}
}  // namespace

void firstRunDialog(Program& p, const Text& failure) {
  Runtime& rt = p.rt;
  for (;;) {
    rt.setColours(7, 1);
    rt.clearScreen();
    drawHeading(rt);
    if (!failure.empty()) showFailure(rt, failure);
    askSettings(p);
    // Written before the summary: the file holds the answers even when they are then rejected.
    writeSettingsFile(p);
    showSummary(p);
    rt.placeCursor(12, 1);
    if (askFirstCharacter(rt, "Are These Options Correct") == kYes) break;
  }
  rt.beep();
}
