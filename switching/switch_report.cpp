// The failed-switch screen.
#include "switching/switch_report.h"

#include "config/program.h"
#include "runtime/screen_text.h"
#include "switching/switch_plan.h"

namespace {
constexpr int kColumn = 5;
constexpr unsigned kWidth = 74;
constexpr int kHeadingRow = 8;
constexpr int kWhatRow = 10;
constexpr int kAftermathRow = 12;
constexpr int kFilesRow = 15;
constexpr int kKeyRow = 23;

void line(Runtime& rt, int row, int foreground, const Text& text) {
  writeAt(rt, row, kColumn, foreground, 1, fitted(text, kWidth));
}
}  // namespace

void reportFailedSwitch(Program& p, const SwitchPlan& plan, const Text& what, Aftermath aftermath,
                        const bool* unrestored) {
  Runtime& rt = p.rt;
  rt.setColours(7, 1);
  rt.clearScreen();
  rt.beep();
  line(rt, kHeadingRow, 14, "SysSWAP! could not switch the start-up files:");
  line(rt, kWhatRow, 15, what);
  switch (aftermath) {
    case Aftermath::NothingChanged:
      line(rt, kAftermathRow, 7, "Nothing was changed: the start-up files in force are as they were.");
      break;
    case Aftermath::PutBack:
      line(rt, kAftermathRow, 7, "The start-up files in force were put back and checked byte for byte.");
      break;
    case Aftermath::Uncertain: {
      line(rt, kAftermathRow, 14, "Some start-up files could not be put back. Before the PC restarts,");
      line(rt, kAftermathRow + 1, 14, "copy each of these back by hand:");
      int row = kFilesRow;
      for (int i = 0; i < plan.targets; ++i) {
        if (!unrestored[i]) continue;
        Text entry(targetFile(p, i));
        while (entry.length() < 18) entry.append(' ');
        if (plan.existed[i]) {
          entry.append("its previous contents are in ");
          entry.append(backupFile(p, i));
        } else {
          entry.append("was not there before: delete it");
        }
        line(rt, row++, 15, entry);
      }
      break;
    }
  }
  line(rt, kKeyRow, 7, "Press a key to return to the menu.");
  rt.holdStops(false);  // the files are as this screen says: a stop may come now
  // A key pressed while the switch ran (a Ctrl+Break leaves one) must not take this screen away
  // before it is read.
  KeyValue key;
  for (rt.readKeyNoWait(key); !key.empty(); rt.readKeyNoWait(key)) {
  }
  rt.waitForKey(key);
  rt.reenterMenu();
}
