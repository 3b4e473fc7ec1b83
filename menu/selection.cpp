// Selection movement and the repaint of the list window.
#include "menu/selection.h"

#include "menu/menu_screen.h"
#include "program/program.h"
#include "runtime/screen_text.h"

namespace {
// Past entry 8 the highlighted entry stands on the window's bottom row.
int16_t firstShown(int16_t current) {
  return static_cast<int16_t>(current > kListRows ? current - (kListRows - 1) : 1);
}

// 16-bit arithmetic throughout: the DOS build's code is the smaller for it.
void moveSelection(Program& p, ErrorTrap trap, int16_t step) {
  Runtime& rt = p.rt;
  rt.armErrorTrap(trap);
  p.mouseMotion = 0;
  const int16_t count = p.menu.count;
  if (count == 0) return;
  int16_t current = static_cast<int16_t>(p.currentEntry + step);
  if (current > count) current = count;
  if (current < 1) current = 1;
  p.currentEntry = current;

  const int16_t first = firstShown(current);
  // The window is full from entry 8 on: a current entry past it means more than 8 entries.
  const int16_t shown = count < kListRows ? count : kListRows;
  for (int16_t i = 0; i < shown; ++i)
    writeListRow(p, kListTopRow + i, static_cast<int16_t>(first + i), ListRow::Repainted);
  writeListRow(p, kListTopRow + (current - first), p.currentEntry, ListRow::Highlighted);
  writeNote(p, p.currentEntry, false);
}
}  // namespace

void moveSelectionDown(Program& p) { moveSelection(p, ErrorTrap::Trap01, 1); }

void moveSelectionUp(Program& p) { moveSelection(p, ErrorTrap::Trap02, -1); }

bool moveSelectionToRow(Program& p, int16_t row) {
  const int16_t window = static_cast<int16_t>(row - kListTopRow);
  const int16_t entry = static_cast<int16_t>(firstShown(p.currentEntry) + window);
  if (static_cast<uint16_t>(window) >= kListRows || entry > p.menu.count) return false;
  const int16_t step = static_cast<int16_t>(entry - p.currentEntry);
  if (step != 0) moveSelection(p, step > 0 ? ErrorTrap::Trap01 : ErrorTrap::Trap02, step);
  return true;
}
