// Key traps and the input loop of the menu.
#include "menu/input_loop.h"

#include "menu/countdown.h"
#include "menu/menu_screen.h"
#include "menu/option_toggles.h"
#include "menu/selection.h"
#include "program/program.h"
#include "setup/setup_editor.h"
#include "switching/file_switch.h"
#include "switching/restart.h"

namespace {
constexpr uint16_t kLeftButton = 1, kRightButton = 2;
// Summed vertical mickeys beyond which the highlight moves one entry.
constexpr int kMotionThreshold = 20;
constexpr int kBootingOnRow = 22;

// Hands the entry to the switch; comes back only when the switch refused the entry's pair.
void choose(Program& p, int16_t entry) {
  p.chosenEntry = entry;
  switchStartupFiles(p);
}

void bootOnClick(Program& p) {
  Runtime& rt = p.rt;
  stopCountdown(p);  // before the switch's screens, not after, over them
  rt.placeCursor(kBootingOnRow, 1);
  rt.writeText("Booting on", false);
  writeEntryNumber(rt, p.currentEntry, true);
  rt.pause(1);
  // A move served during the wait changes what is booted.
  choose(p, p.currentEntry);
}

// F3: the count's line goes before the editor draws its frame over row 25.
void openSetupEditor(Program& p) {
  stopCountdown(p);
  runSetupEditor(p);
}

// True when a button was down or the mouse moved. Where the driver knows the pointer's row (a
// pointer the user sees), a press chooses the entry on that row and nothing off the list's
// entries, and motion highlights the entry under the pointer; else the press chooses the
// highlighted entry and the summed motion moves the highlight.
bool pollMouse(Program& p) {
  Runtime& rt = p.rt;
  const uint16_t buttons = rt.mouseButtons();
  const int16_t row = rt.mousePointerRow();
  // A click acts once per press: a button still held after a refused switch waits for its release.
  if ((buttons & kLeftButton) == 0) p.leftClickTaken = false;
  if (buttons == kLeftButton && p.menu.count > 0 && !p.leftClickTaken) {
    p.leftClickTaken = true;
    if (row == 0 || moveSelectionToRow(p, row)) bootOnClick(p);
  }
  if (buttons == kRightButton) leaveToDos(p);
  const int16_t motion = rt.mouseMotionY();
  if (row == 0) {
    // The sum stops at the ends of its range.
    if (__builtin_add_overflow(p.mouseMotion, motion, &p.mouseMotion))
      p.mouseMotion = motion < 0 ? INT16_MIN : INT16_MAX;
    if (p.mouseMotion < -kMotionThreshold) moveSelectionUp(p);
    if (p.mouseMotion > kMotionThreshold) moveSelectionDown(p);
  } else if (motion != 0) {
    moveSelectionToRow(p, row);
  }
  return buttons != 0 || motion != 0;
}

// The entry a key chooses by its digit, 0 for none. With more than 8 entries a digit is taken
// only while entry 8 to 16 is highlighted, and only from the first entry of the window on.
int16_t entryForDigit(const Program& p, const KeyValue& key) {
  const int16_t count = p.menu.count, current = p.currentEntry;
  const int16_t digit = key.length() == 1 && key[0] >= '0' && key[0] <= '9' ? key[0] - '0' : 0;
  const bool accepted = count > kListRows
                            ? current >= kListRows && current <= 2 * kListRows &&
                                  digit >= current - (kListRows - 1)
                            : digit > 0 && digit <= count;
  return accepted ? digit : 0;
}
}  // namespace

// By trap key, in TrapKey's order; only F3 re-enters the menu.
constexpr Action kTrapActions[kTrapKeyCount] = {toggleBootType,  toggleReboot,      openSetupEditor,
                                                moveSelectionUp, moveSelectionDown, moveSelectionUp,
                                                moveSelectionDown};

// Out of line: the arming's locals stay off the frame beneath every switch.
__attribute__((noinline)) void setUpKeyTraps(Program& p) {
  Runtime& rt = p.rt;
  rt.clearKeyboardFlags();
  for (uint8_t key = 0; key < kTrapKeyCount; ++key)
    rt.armKeyTrap(static_cast<TrapKey>(key), kTrapActions[key],
                  key == static_cast<uint8_t>(TrapKey::F3));
}

void runInputLoop(Program& p) {
  Runtime& rt = p.rt;
  for (;;) {
    KeyValue key;
    rt.readKeyNoWait(key);
    const bool mouseActivity = p.mousePresent && pollMouse(p);
    const CountState count = countdownPass(p, mouseActivity);
    if (count == CountState::TimeUp) leaveToDos(p);
    if (key.empty()) {
      rt.idle(count == CountState::Running ? Wait::Pause : Wait::Poll);
      continue;
    }
    if (key.length() == 1 && key[0] == kEscapeKey) leaveToDos(p);
    if (key[0] == kEnterKey) {
      if (p.menu.count > 0) choose(p, p.currentEntry);
      continue;
    }
    const int16_t digitEntry = entryForDigit(p, key);
    if (digitEntry > 0) choose(p, digitEntry);
  }
}
