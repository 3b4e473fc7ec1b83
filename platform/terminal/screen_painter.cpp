// Implements: the screen painter (cell differences as ECMA-48 sequences).
// Relies on cp437.h for the glyphs; the terminal's auto-wrap is off while it draws.
#include "platform/terminal/screen_painter.h"

#include <cstdio>

#include "platform/host/cp437.h"

namespace {
// BIOS colour order (blue 1, red 4) to the ANSI order (red 1, blue 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Symbol glyphs of 01h-1Fh and 7Fh that some terminals draw two cells wide.
bool mayBeWide(uint8_t c) { return (c >= 0x01 && c < 0x20) || c == 0x7F; }
}  // namespace

ScreenPainter::ScreenPainter() {
  for (int i = 0; i < 256; ++i) glyphs_[i] = cp437::toUtf8(static_cast<uint8_t>(i));
}

std::string ScreenPainter::sgrFor(uint8_t attribute) {
  const int foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
  char sgr[32];
  std::snprintf(sgr, sizeof sgr, "0;%d;%d%s",
                foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8],
                40 + kAnsiColour[background], (attribute & 0x80) ? ";5" : "");
  return sgr;
}

void ScreenPainter::moveTo(int row, int column, std::string& out) {
  char cup[32];
  std::snprintf(cup, sizeof cup, "\x1b[%d;%dH", row, column);
  out += cup;
  row_ = row;
  column_ = column;
}

void ScreenPainter::setAttribute(uint8_t attribute, std::string& out) {
  if (attribute_ == attribute) return;
  out += "\x1b[";
  out += sgrFor(attribute);
  out += 'm';
  attribute_ = attribute;
}

void ScreenPainter::paint(const GridConsole& grid, int cursorRow, int cursorColumn,
                          std::string& out) {
  std::string cells;
  const bool redraw = !valid_;
  if (redraw) {
    cells += "\x1b[0m\x1b[2J";
    attribute_ = -1;
    row_ = column_ = 0;
  }
  for (int r = 1; r <= Console::kRows; ++r) {
    for (int c = 1; c <= Console::kColumns; ++c) {
      const GridConsole::Cell& cell = grid.cell(r, c);
      GridConsole::Cell& shown = shown_[r - 1][c - 1];
      if (!redraw && cell.character == shown.character && cell.attribute == shown.attribute)
        continue;
      if (row_ != r || column_ != c) moveTo(r, c, cells);
      setAttribute(cell.attribute, cells);
      cells += glyphs_[cell.character];
      shown = cell;
      // Past column 80 the cursor stays put (no auto-wrap); after a symbol its place is unsure.
      column_ = (c == Console::kColumns || mayBeWide(cell.character)) ? 0 : c + 1;
    }
  }
  valid_ = true;
  const int column = cursorColumn > Console::kColumns ? Console::kColumns : cursorColumn;
  if (cells.empty() && cursorRow == cursorRow_ && column == cursorColumn_) return;
  // The cursor is hidden while cells are drawn so that it does not flicker across the screen.
  out += "\x1b[?25l";
  out += cells;
  moveTo(cursorRow, column, out);
  out += "\x1b[?25h";
  cursorRow_ = cursorRow;
  cursorColumn_ = column;
}

void ScreenPainter::paintTooSmall(int columns, int rows, std::string& out) {
  char size[48];
  std::snprintf(size, sizeof size, "this one is %dx%d.", columns, rows);
  const char* const lines[] = {"SysSWAP! needs a terminal", "of at least 80x25;", size,
                               "Please enlarge it."};
  out += "\x1b[0m\x1b[2J";
  int row = 1;
  for (const char* line : lines) {
    if (row > rows) break;
    char cup[32];
    std::snprintf(cup, sizeof cup, "\x1b[%d;1H", row++);
    out += cup;
    out += std::string(line).substr(0, columns > 0 ? static_cast<size_t>(columns) : 0);
  }
  valid_ = false;
  attribute_ = -1;
  row_ = column_ = cursorRow_ = cursorColumn_ = 0;
}
