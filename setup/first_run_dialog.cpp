// The first-run dialog: the six settings asked one by one, the settings file written, then a
// summary to confirm; a rejected summary asks everything again.
#include "setup/first_run_dialog.h"

#include "config/setup_answers.h"
#include "program/program.h"
#include "runtime/text_wrap.h"

namespace {
// The screen cleared, with the dialog's heading on its first row.
void clearWithHeading(Runtime& rt) {
  rt.clearScreen();
  rt.placeCursor(1, 31);
  rt.writeText("SysSWAP! Configure", true);
}

void askSettings(Program& p) {
  Runtime& rt = p.rt;
  Settings& s = p.settings;
  rt.placeCursor(10, 1);
  askFirstCharacter(rt, kAskBootDrive, s.bootDrive);
  askDirectory(rt, kAskHomeDir, s.homeDir);
  // The letter is taken where the restart type goes, then replaced by the type it names.
  askFirstCharacter(rt, kAskRestartType, s.restartType);
  const char* restartType = restartTypeFor(s.restartType);
  s.restartType.assign(restartType ? restartType : kColdBoot);
  askFirstCharacter(rt, "Do You Have Stacker Installed", s.stackerInstalled);
  // Without Stacker the stacked-drive question is not asked and its answer keeps what it was.
  if (saysYes(s.stackerInstalled)) {
    askFirstCharacter(rt, kAskBootDriveStacked, s.bootDriveStacked);
    if (saysYes(s.bootDriveStacked)) {
      askDirectory(rt, kAskStackerDir, s.stackerDir);
      return;
    }
  }
  s.stackerDir.assign(kStackerNotPresent);
}

// The end of a run left at the question of a home directory that could not take the file. A
// function of its own, so that its text is not on the stack while the file is written.
[[noreturn]] __attribute__((noinline)) void leaveUntouched(Runtime& rt, const Text& report) {
  Text message("SysSWAP! ended: ");
  message.append(report);
  message.append(". The settings were left as they were.");
  rt.endWithMessage(message);
}

// Until the file is written: a home directory that cannot take it is reported and asked again;
// Escape at the question leaves the program with the settings as they were.
void writeSettingsFile(Program& p) {
  Runtime& rt = p.rt;
  Text report;
  while (!saveSettings(rt, p.settings, report)) {
    writeWrapped(rt, report);
    rt.writeText("Type another directory, or press Escape to leave with the settings untouched.", true);
    if (!askDirectoryOrEscape(rt, kAskHomeDir, p.settings.homeDir)) leaveUntouched(rt, report);
  }
}

// The summary's lines: the last two only when Stacker is not N.
constexpr struct {
  const char* label;
  Text Settings::*value;
} kSummary[] = {
    {"Stacker Host Drive Is ", &Settings::bootDrive},  // this label has always stood there
    {"SysSWAP! Path: ", &Settings::homeDir},
    {"Default Boot Type Is: ", &Settings::restartType},
    {"Stacker Present? ", &Settings::stackerInstalled},
    {"Stacking Boot Drive? ", &Settings::bootDriveStacked},
    {"Stacker Path: ", &Settings::stackerDir},
};
constexpr unsigned kStackerLinesFrom = 4;

void showSummary(Program& p) {
  Runtime& rt = p.rt;
  const Settings& s = p.settings;
  clearWithHeading(rt);
  for (unsigned i = 0; i < sizeof kSummary / sizeof kSummary[0]; ++i) {
    if (i == kStackerLinesFrom && saysNo(s.stackerInstalled)) return;
    rt.writeText(kSummary[i].label, false);
    rt.writeText(s.*kSummary[i].value, true);
  }
}

// What failed, from row 3, above the questions: the user answers them knowing what is wrong.
// A function of its own, so that its texts are not on the stack while the questions are asked.
__attribute__((noinline)) void showFailure(Runtime& rt, const Text& failure) {
  rt.setColours(15, 1);
  rt.placeCursor(3, 1);
  // "the command interpreter ..." starts a row. The failure is never empty here.
  Text sentence = failure.slice(0, 1);
  sentence.makeUpper();
  sentence.append(failure.c_str() + 1, failure.length() - 1);
  writeWrapped(rt, sentence);
  rt.setColours(7, 1);
  rt.writeText("Answer the setup questions below; then SysSWAP! tries again.", true);
}
}  // namespace

void firstRunDialog(Program& p, const Text& failure) {
  Runtime& rt = p.rt;
  for (;;) {
    rt.setColours(7, 1);
    clearWithHeading(rt);
    if (!failure.empty()) showFailure(rt, failure);
    askSettings(p);
    // Written before the summary: the file holds the answers even when they are then rejected.
    writeSettingsFile(p);
    showSummary(p);
    rt.placeCursor(12, 1);
    Text confirmed;
    askFirstCharacter(rt, "Are These Options Correct", confirmed);
    if (saysYes(confirmed)) break;
  }
  rt.beep();
}
