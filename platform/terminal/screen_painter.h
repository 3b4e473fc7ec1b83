// Implements: the 80x25 cell grid as ECMA-48 output: only the cells that changed since the last
// frame, BIOS colours as the terminal's 16 colours, blink, code page 437 as UTF-8.
// Relies on GridConsole for the cells and cp437.h; produces bytes, does no I/O.
#pragma once

#include <string>

#include "platform/cell_console.h"

class ScreenPainter {
 public:
  ScreenPainter();

  // Appends what turns the picture on the terminal into the grid, with the cursor shown at
  // (row, column); nothing when nothing changed.
  void paint(const GridConsole& grid, int cursorRow, int cursorColumn, std::string& out);
  // Appends a notice for a terminal smaller than the grid. The next paint redraws everything.
  void paintTooSmall(int columns, int rows, std::string& out);
  // The terminal's picture is unknown (a resize): the next paint redraws everything.
  void invalidate() { valid_ = false; }

  // The SGR parameters of a BIOS text attribute (without CSI and 'm').
  static std::string sgrFor(uint8_t attribute);

 private:
  void moveTo(int row, int column, std::string& out);
  void setAttribute(uint8_t attribute, std::string& out);

  GridConsole::Cell shown_[Console::kRows][Console::kColumns];
  bool valid_ = false;
  int attribute_ = -1;  // in force on the terminal; -1 unknown
  int row_ = 0, column_ = 0;  // where the terminal's cursor stands; 0 unknown
  int cursorRow_ = 0, cursorColumn_ = 0;  // where the visible cursor was left
  std::string glyphs_[256];  // UTF-8 of each code page 437 character
};
