// Shared writing rules of the 80x25 text screen.
// Relies on the platform's putCell/scrollTextArea for storage; freestanding.
#include "platform/cell_console.h"

namespace {
// The last row is outside the text area: never cleared or scrolled.
constexpr int kTextAreaRows = Console::kRows - 1;
}

void CellConsole::setColours(int foreground, int background) {
  attribute_ = textAttribute(foreground, background);
}

void CellConsole::clearScreen() {
  for (int r = 1; r <= kTextAreaRows; ++r)
    for (int c = 1; c <= kColumns; ++c) putCell(r, c, ' ', attribute_);
  placeCursor(1, 1);
}

void CellConsole::placeCursor(int row, int column) {
  row_ = row < 1 ? 1 : (row > kRows ? kRows : row);
  column_ = column < 1 ? 1 : (column > kColumns ? kColumns : column);
  wrapPending_ = false;
  cursorMoved(row_, column_);
}

void CellConsole::resyncCursor(int row, int column) { placeCursor(row, column); }

void CellConsole::newLine() {
  column_ = 1;
  wrapPending_ = false;
  if (row_ < kTextAreaRows) {
    ++row_;
  } else {
    scrollTextArea(attribute_);
    row_ = kTextAreaRows;
  }
}

void CellConsole::writeText(const char* text, unsigned length, bool lineEnd) {
  // One place starts a new line: before a character when the last one filled its row, and after
  // the text when it ends the line.
  for (unsigned i = 0;; ++i) {
    const bool atEnd = i == length;
    if (atEnd ? lineEnd : wrapPending_) newLine();
    if (atEnd) break;
    putCell(row_, column_, static_cast<uint8_t>(text[i]), attribute_);
    if (column_ == kColumns)
      wrapPending_ = true;
    else
      ++column_;
  }
  cursorMoved(row_, column_);
}

void CellConsole::writeLines(const char* text, unsigned length) {
  unsigned start = 0;
  for (unsigned i = 0; i < length; ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    writeText(text + start, i - start, false);
    if (text[i] == '\r') {
      placeCursor(row_, 1);
    } else {
      const int column = cursorColumn() > kColumns ? kColumns : cursorColumn();
      newLine();
      placeCursor(row_, column);
    }
    start = i + 1;
  }
  writeText(text + start, length - start, false);
}

GridConsole::GridConsole() { clearAllRows(0x07); }

void GridConsole::clearAllRows(uint8_t attribute) {
  for (auto& row : cells_)
    for (auto& c : row) c = Cell{' ', attribute};
  placeCursor(1, 1);
}

void GridConsole::putCell(int row, int column, uint8_t character, uint8_t attribute) {
  cells_[row - 1][column - 1] = Cell{character, attribute};
}

void GridConsole::scrollTextArea(uint8_t attribute) {
  for (int r = 0; r + 1 < kTextAreaRows; ++r)
    for (int c = 0; c < kColumns; ++c) cells_[r][c] = cells_[r + 1][c];
  for (int c = 0; c < kColumns; ++c) cells_[kTextAreaRows - 1][c] = Cell{' ', attribute};
}
