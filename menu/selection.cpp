// Selection movement and the repaint of the list window.
#include "menu/selection.h"

#include "config/program.h"
#include "menu/menu_screen.h"
#include "runtime/screen_text.h"

namespace {
void moveSelection(Program& p, ErrorTrap trap, int step) {
  Runtime& rt = p.rt;
  rt.armErrorTrap(trap);
  // Cleared even for an empty menu; otherwise a sum past the threshold would bring another call on
  // every pass of the input loop.
  p.mouseMotion = 0;
  const int16_t count = p.menu.count;
  if (count == 0) return;
  int current = p.currentEntry + step;
  if (current > count) current = count;
  if (current < 1) current = 1;
  p.currentEntry = static_cast<int16_t>(current);

  // Past entry 8 the highlighted entry stands on the window's bottom row.
  const int first = current > kListRows ? current - (kListRows - 1) : 1;
  // A list of 5 repaints 5 rows; past entry 8 the window is full.
  const int shown = current > kListRows ? kListRows : (count < kListRows ? count : kListRows);
  for (int i = 0; i < shown; ++i)
    writeListRow(p, kListTopRow + i, static_cast<int16_t>(first + i), true);

  // Entry 10 gives first 3 and row 8 + 7 = 15.
  const int row = kListTopRow + (current - first);
  writeNumberField(p, row, p.currentEntry);
  writeAt(rt, row, kTitleColumn, 14, 1, listTitle(p, p.currentEntry, true));
  // A note over 80 characters fails here, after currentEntry and the list have changed.
  writeNote(p, p.currentEntry, false);
}
}  // namespace

void moveSelectionDown(Program& p) { moveSelection(p, ErrorTrap::Trap01, 1); }

void moveSelectionUp(Program& p) { moveSelection(p, ErrorTrap::Trap02, -1); }
