// Shared part of every Console: colours, cursor and the writing rules of the 80x25 text screen.
// Relies on platform/console.h; each platform supplies only how a cell is stored and scrolled.
#pragma once

#include "platform/console.h"

// Attribute byte: foreground bits 0-3, background bits 4-6, blink bit 7 (foreground 16-31).
constexpr uint8_t textAttribute(int foreground, int background) {
  return static_cast<uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) |
                              (foreground >= 16 ? 0x80 : 0));
}

class CellConsole : public Console {
 public:
  void setColours(int foreground, int background) override;
  void clearScreen() override;
  void placeCursor(int row, int column) override;
  void writeText(const char* text, unsigned length, bool lineEnd) override;
  // Text as a DOS program prints it: CR returns to column 1, LF moves one row down.
  void writeLines(const char* text, unsigned length);

  int cursorRow() const override { return row_; }
  int cursorColumn() const override { return wrapPending_ ? column_ + 1 : column_; }
  uint8_t attribute() const { return attribute_; }

 protected:
  ~CellConsole() = default;
  virtual void putCell(int row, int column, uint8_t character, uint8_t attribute) = 0;
  // Rows 1-24 move up one row; row 24 becomes blanks in `attribute`. Row 25 stays.
  virtual void scrollTextArea(uint8_t attribute) = 0;
  virtual void cursorMoved(int /*row*/, int /*column*/) {}
  // For platforms whose cursor can be moved behind the console's back (a child program).
  void resyncCursor(int row, int column);

 private:
  void newLine();

  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;  // the last cell of a row was written; the next character wraps
  uint8_t attribute_ = 0x07;
};

// A CellConsole whose cells live in memory: the virtual PC and the terminal draw from it.
class GridConsole : public CellConsole {
 public:
  struct Cell {
    uint8_t character;
    uint8_t attribute;
  };
  const Cell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  // All 25 rows blank in `attribute`, cursor home: what DOS's CLS leaves.
  void clearAllRows(uint8_t attribute);

 protected:
  GridConsole();
  ~GridConsole() = default;
  void putCell(int row, int column, uint8_t character, uint8_t attribute) override;
  void scrollTextArea(uint8_t attribute) override;

 private:
  Cell cells_[kRows][kColumns];
};
