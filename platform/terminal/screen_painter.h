// Implements: the 80x25 cell grid as the terminal's own control sequences: only the cells that
// changed since the last frame (rows that moved by one as a scroll of the terminal's own, within a
// scroll region; a run of blanks to the end of a row as one erase), BIOS colours as the
// terminal's colours (or, on a terminal without colours, as bold and reverse video), code page
// 437 as UTF-8, or else as the terminal's line drawing and the locale's characters.
// Relies on GridConsole for the cells, the terminal profile and cp437.h; produces bytes, does no I/O.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/cell_console.h"
#include "platform/terminal/terminal_profile.h"

class ScreenPainter {
 public:
  explicit ScreenPainter(const TerminalProfile& profile);

  // Appends what turns the picture on the terminal into the grid, with the cursor shown at
  // (row, column); nothing when nothing changed.
  void paint(const GridConsole& grid, int cursorRow, int cursorColumn, std::string& out);
  // Appends a notice for a terminal smaller than the grid. The next paint redraws everything.
  void paintTooSmall(int columns, int rows, std::string& out);
  // The terminal's picture is unknown (a resize, output that did not get through): the next
  // paint redraws everything.
  void invalidate() { valid_ = false; }
  // How many rows the terminal has (the scroll region is set back to all of them); 0: unknown,
  // and nothing is scrolled.
  void setTerminalRows(int rows) { terminalRows_ = rows; }

 private:
  // How one BIOS attribute looks on this terminal; -1: the terminal's default colour.
  struct Look {
    int foreground = -1, background = -1;
    bool bold = false, blink = false, reverse = false;
  };
  struct Glyph {
    std::string bytes;
    bool lineDrawing = false;  // sent while the line-drawing set is in force
    bool unsureWidth = false;  // some terminals draw it two cells wide
  };

  Look lookOf(uint8_t attribute) const;
  Glyph glyphOf(uint8_t character) const;
  void moveTo(int row, int column, std::string& out);
  void setAttribute(uint8_t attribute, std::string& out);
  void setPlain(std::string& out);
  void putGlyph(const Glyph& glyph, std::string& out);
  // Moves the terminal's cursor to (row, column): by sending the unchanged cells in between
  // where they are fewer bytes than a cursor move.
  void advanceTo(const GridConsole& grid, int row, int column, std::string& out);
  // Where a block of rows of the grid is what the terminal shows one row lower (or higher),
  // scrolls that block there within a scroll region, and takes the picture as moved.
  void scrollMovedRows(const GridConsole& grid, std::string& out);
  bool sameRow(const GridConsole& grid, int row, int shownRow) const;
  // Whether erasing to the end of the row with `attribute` in force leaves blanks of that
  // attribute, and the row from `column` on is such blanks with more changed cells than the
  // erase has bytes.
  bool erasesRest(const GridConsole& grid, int row, int column) const;

  TerminalProfile profile_;
  Look looks_[256];
  Glyph glyphs_[256];
  bool usesLineDrawing_ = false;  // some glyph is drawn with the line-drawing set
  bool plainEndsLineDrawing_;     // sgr0 also switches the line-drawing set off

  GridConsole::Cell shown_[Console::kRows][Console::kColumns];
  bool rowKnown_[Console::kRows] = {};  // false: the row was scrolled in, its cells unknown
  bool valid_ = false;
  int terminalRows_ = 0;
  bool lookKnown_ = false;  // `look_` is what the terminal has in force
  Look look_;
  int attribute_ = -1;  // the attribute `look_` was set for; -1 none
  int lineDrawing_ = -1;  // the line-drawing set: 1 in force, 0 not, -1 unknown
  int row_ = 0, column_ = 0;  // where the terminal's cursor stands; 0 unknown
  int cursorRow_ = 0, cursorColumn_ = 0;  // where the visible cursor was left
};
