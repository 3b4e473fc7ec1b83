// Drawing the menu screen.
#include "menu/menu_screen.h"

#include "config/setup_answers.h"
#include "menu/option_toggles.h"
#include "program/program.h"
#include "runtime/frame.h"
#include "runtime/screen_text.h"

namespace {
constexpr int kBoxColumn = 16;
constexpr unsigned kBoxInnerWidth = 47;
// The number field is right-aligned so that its ". " stands here.
constexpr int kNumberEndColumn = 21;
constexpr int kNoteLabelRow = 19;
constexpr int kNoteRow = 20;
constexpr int kLastLegendColumn = Console::kColumns - 1;

// `count` blanks from `where`.
void writeBlanksAt(Runtime& rt, Place where, unsigned count) {
  placeAt(rt, where);
  writeBlanks(rt, count);
}

// An entry number has one digit or two: the list holds fewer than 100 entries.
static_assert(kMenuEntryCapacity < 100, "entry numbers have at most two digits");
int digitCount(int16_t entry) { return entry < 10 ? 1 : 2; }

// drawBox and drawLegendSlots are parts of drawMenuScreen, inlined: no call of theirs is made,
// and the texts they build lie in its one frame.
// Row by row, each with the shadow's two columns at its right: the box one row down and two
// columns right, black.
__attribute__((always_inline)) inline void drawBox(Runtime& rt) {
  for (int row = kListTopRow - 1; row <= kListTopRow + kListRows; ++row) {
    const bool top = row < kListTopRow;
    placeAt(rt, place(row, kBoxColumn, 0, 3));
    const char* edge = frame::rowEdge(row, kListTopRow - 1, kListTopRow + kListRows);
    frame::writeRow(rt, edge, kBoxInnerWidth);
    if (!top) writeBlanksAt(rt, place(row, kBoxColumn + kBoxInnerWidth + 2, 7, 0), 2);
  }
  writeBlanksAt(rt, place(kListTopRow + kListRows + 1, kBoxColumn + 2, 7, 0), kBoxInnerWidth + 2);
}

// The restart type slot first: a long stored one reaches under the reboot slot and the fixed
// labels, which are drawn over it. It shows the stored text at the first drawing; later drawings
// show the option in force, so that a legend drawn again after the setup editor says what will
// happen. A stored text is cut short of column 80: past it the row would wrap and scroll the
// screen.
__attribute__((always_inline)) inline void drawLegendSlots(Program& p) {
  Runtime& rt = p.rt;
  writeBlanksAt(rt, place(kLegendRow, 1, 1, 7), Console::kColumns);
  if (p.menuDrawn) {
    writeOptionSlot(p, false);
  } else {
    Text slot(" ");
    slot.append(p.settings.restartType);
    slot.truncate(kLastLegendColumn - kBootTypeColumn + 1);
    writeAt(rt, place(kLegendRow, kBootTypeColumn, 1, 7), slot);
  }
  writeOptionSlot(p, true);
}

// The texts that stand on every menu screen, none over another.
constexpr Label kLabels[] = {
    {place(2, 33, 14, 1), "SysSWAP! V.2.1"},
    {place(22, 19, 23, 1), "<<<<<< PRESS THE ESCAPE KEY TO ABORT >>>>>>"},
    {place(23, 7, 15, 1), "Use Arrows or Mouse to Browse, ENTER or Left Mouse Button to Select "},
    {place(kLegendRow, 2, 0, 7), "[F1]"},
    {place(kLegendRow, 28, 0, 7), "[F2]"},
    {place(kLegendRow, 61, 0, 7), "[F3]"},
    {place(kLegendRow, 66, 1, 7), "Change Setup"},
};
// Drawn only when they apply.
constexpr Label kWaitLabel = {place(5, 28, 7, 1), "    One moment please...    "};
constexpr Label kMenuFileErrorLabel = {
    place(4, 2, 4, 7),
    "Error in SysSWAP.CFG.  Check the number of lines and extra carriage returns."};
constexpr Label kNoteLabel = {place(kNoteLabelRow, 1, 7, 1), "CONFIGURATION NOTE:"};

// The number field of `entry` on `row` (a blank, the digits, a blank, ". "), in 1 on 3.
void writeNumberField(Program& p, int row, int16_t entry) {
  Runtime& rt = p.rt;
  placeAt(rt, place(row, kNumberEndColumn - digitCount(entry), 1, 3));
  writeEntryNumber(rt, entry, false);
  rt.writeText(". ", false);
}

// The title of `entry` as the list shows it: cut to 32 columns and, when `padded`, filled up to
// them with blanks.
void writeListTitle(Runtime& rt, const Program& p, int16_t entry, bool padded) {
  const MenuText title = p.menu.entry(entry).title;
  const unsigned shown = title.length() < kTitleWidth ? title.length() : kTitleWidth;
  writeFitted(rt, title.c_str(), shown, padded ? kTitleWidth : shown);
}
}  // namespace

void writeEntryNumber(Runtime& rt, int16_t entry, bool lineEnd) {
  Text number(" ");
  number.appendNumber(static_cast<uint32_t>(entry));
  number.append(' ');
  rt.writeText(number, lineEnd);
}

void writeAt(Runtime& rt, Place where, const Text& text) {
  placeAt(rt, where);
  rt.writeText(text, false);
}

// Straight from the literal: no Text of its own on the stack.
void writeLabel(Runtime& rt, const Label& label) {
  placeAt(rt, label.where);
  rt.writeText(label.text, false);
}

void writeListRow(Program& p, int row, int16_t entry, ListRow kind) {
  const uint8_t parts = static_cast<uint8_t>(kind);
  if (parts & kRowNumber) writeNumberField(p, row, entry);
  if (parts & kRowHighlight) placeAt(p.rt, place(row, kTitleColumn, 14, 1));
  writeListTitle(p.rt, p, entry, (parts & kRowPadded) != 0);
}

void writeNote(Program& p, int16_t entry, bool cut) {
  Runtime& rt = p.rt;
  writeLabel(rt, kNoteLabel);
  const MenuText note = p.menu.entry(entry).note;
  if (note.length() > kNoteWidth && !cut) rt.fail(dos_error::kIllegalFunctionCall);
  placeAt(rt, place(kNoteRow, 1, 1, 7));
  writeFitted(rt, note.c_str(), note.length(), kNoteWidth);
}

// Out of line: what it draws with stays off the frame beneath every switch.
__attribute__((noinline)) void drawMenuScreen(Program& p) {
  Runtime& rt = p.rt;
  const MenuList& menu = p.menu;
  rt.setTextMode();
  rt.setColours(7, 1);
  rt.clearScreen();
  if (saysYes(p.settings.stackerInstalled)) writeLabel(rt, kWaitLabel);
  drawBox(rt);
  drawLegendSlots(p);
  for (const Label& label : kLabels) writeLabel(rt, label);
  for (int16_t n = 1; n <= menu.count && n <= kListRows; ++n)
    writeListRow(p, kListTopRow - 1 + n, n, ListRow::Drawn);
  // The first highlight is only as wide as entry 1's title; moves make it the full 32 columns.
  writeListRow(p, kListTopRow, 1, ListRow::FirstHighlight);
  // A note too long for its row is shown cut here; a move onto it fails.
  writeNote(p, 1, true);
  if (p.menu.fileError) writeLabel(rt, kMenuFileErrorLabel);
  p.currentEntry = 1;
  p.menuDrawn = true;
}
