// The menu screen: its full drawing, and the pieces of it that the moves repaint.
#pragma once

#include "config/menu_file.h"
#include "platform/text.h"
#include "runtime/screen_text.h"

struct Program;
class Runtime;

// The list window: box rows 8 to 15, entry numbers ending in ". " at columns 23-24.
constexpr int kListTopRow = 8;
constexpr int kListRows = 8;
constexpr int kTitleColumn = 25;
constexpr unsigned kTitleWidth = kMenuListTitleColumns;
constexpr int kLegendRow = 24;
constexpr unsigned kNoteWidth = 80;

// Writes `text` at `where`, without a line end.
void writeAt(Runtime& rt, Place where, const Text& text);

// A text of the menu screen at its cell, in its colours.
struct Label {
  Place where;
  const char* text;
};
void writeLabel(Runtime& rt, const Label& label);

// The number of `entry` (1 or more) as the list and the click's line show it: a blank, the
// digits, a blank.
void writeEntryNumber(Runtime& rt, int16_t entry, bool lineEnd);

// Clears rows 1-24 and draws the whole menu with entry 1 highlighted; `currentEntry` becomes 1.
void drawMenuScreen(Program& program);

// The parts of a list row: the number field, in 1 on 3; the title filled up to 32 columns, so
// that it covers whatever stood there (else only as long as it is); the title highlighted, in 14
// on 1 (else in 1 on 3). A title is cut to 32 columns.
constexpr uint8_t kRowNumber = 1, kRowPadded = 2, kRowHighlight = 4;
// What each writing of a list row writes.
enum class ListRow : uint8_t {
  Drawn = kRowNumber,                                     // as the menu is drawn
  Repainted = kRowNumber | kRowPadded,                    // the window repainted by a move
  Highlighted = kRowNumber | kRowPadded | kRowHighlight,  // the entry a move highlights
  FirstHighlight = kRowHighlight,  // entry 1's, over its row as the menu is drawn
};
// The list row of `entry` on `row`.
void writeListRow(Program& program, int row, int16_t entry, ListRow kind);
// "CONFIGURATION NOTE:" and the note of `entry` on row 20 filled up to 80 columns. A note longer
// than the row cannot be filled up: a failing step, after the label, unless it is to be `cut`.
void writeNote(Program& program, int16_t entry, bool cut);
