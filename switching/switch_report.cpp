// The failed-switch screen.
#include "switching/switch_report.h"

#include "program/program.h"
#include "runtime/screen_text.h"
#include "switching/switch_plan.h"

namespace {
constexpr int kColumn = 5;
constexpr unsigned kWidth = 74;
constexpr int kHeadingRow = 8;
constexpr int kWhatRow = 10;
constexpr int kStandingRow = 12;
constexpr int kFilesRow = 15;
constexpr int kKeyRow = 23;

void line(Runtime& rt, int row, int foreground, const Text& text) {
  writeFittedAt(rt, place(row, kColumn, foreground, 1), text, kWidth);
}

// A fixed line of the screen. Packed: the row and the colour would otherwise take four bytes in
// each line.
struct __attribute__((packed)) Said {
  uint8_t row;
  uint8_t foreground;
  const char* text;
};

void say(Runtime& rt, const Said& s) { line(rt, s.row, s.foreground, s.text); }

const Said kHeading = {kHeadingRow, 14, "SysSWAP! could not switch the start-up files:"};
// Where the files stand, each with the line after it, if any; an uncertain one goes on with the
// files to see to.
const Said kUnchanged[2] = {
    {kStandingRow, 7, "Nothing was changed: the start-up files in force are as they were."}};
const Said kPutBack[2] = {
    {kStandingRow, 7, "The start-up files in force were put back and checked byte for byte."}};
const Said kPutBackAtStart[2] = {
    {kStandingRow, 7, "The start-up files in force before it were put back and checked."},
    {kStandingRow + 1, 7, "Restart the PC for them to take effect."}};
const Said kUncertain[2] = {
    {kStandingRow, 14, "Some start-up files could not be put back. Before the PC restarts,"},
    {kStandingRow + 1, 14, "copy each of these back by hand:"}};

const Said (&standingLines(Outcome::Files files, bool atStart))[2] {
  if (files == Outcome::Files::Untouched) return kUnchanged;
  if (files == Outcome::Files::Uncertain) return kUncertain;
  return atStart ? kPutBackAtStart : kPutBack;
}

const Said kKey = {kKeyRow, 7, "Press a key to return to the menu."};

// Each file that could not be put back, and what to do with it. A function of its own, so that
// its texts are not on the stack while the screen waits for its key.
__attribute__((noinline)) void listUnrestored(Program& p, const SwitchPlan& plan,
                                              const bool* unrestored) {
  int row = kFilesRow;
  for (int i = 0; i < plan.targets; ++i) {
    if (!unrestored[i]) continue;
    Text entry;
    targetFile(plan, i, entry);
    while (entry.length() < 18) entry.append(' ');
    if (plan.existed[i]) {
      entry.append("its previous contents are in ");
      Text backup;
      entry.append(backupFile(p, i, backup));
    } else {
      entry.append("was not there before: delete it");
    }
    line(p.rt, row++, 15, entry);
  }
}
}  // namespace

void reportFailedSwitch(Program& p, Outcome::Files files, bool atStart, const SwitchPlan& plan,
                        const Text& what, const bool* unrestored) {
  Runtime& rt = p.rt;
  rt.setColours(7, 1);
  rt.clearScreen();
  rt.beep();
  say(rt, kHeading);
  line(rt, kWhatRow, 15, what);
  const Said(&standing)[2] = standingLines(files, atStart);
  say(rt, standing[0]);
  if (standing[1].text) say(rt, standing[1]);
  if (files == Outcome::Files::Uncertain) listUnrestored(p, plan, unrestored);
  say(rt, kKey);
  rt.holdStops(false);  // the files are as this screen says: a stop may come now
  // A key pressed while the switch ran must not take this screen away
  // before it is read.
  KeyValue key;
  for (rt.readKeyNoWait(key); !key.empty(); rt.readKeyNoWait(key)) {
  }
  rt.waitForKey(key);
  rt.reenterMenu();
}
