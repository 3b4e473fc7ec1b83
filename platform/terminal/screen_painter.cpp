// Implements: the screen painter (cell differences as the terminal's control sequences).
// Relies on the profile's terminfo strings, cp437.h for the glyphs, and the C library's wcrtomb
// for the locale's characters; the terminal's auto-wrap is off while it draws, where it can be.
#include "platform/terminal/screen_painter.h"

#include <limits.h>
#include <wchar.h>

#include <cstdio>

#include "platform/host/cp437.h"

namespace {
// BIOS colour order (blue 1, red 4) to the ANSI order (red 1, blue 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// How light a BIOS colour (0-7) looks: green counts most, blue least.
int lightness(int colour) { return (colour & 2 ? 6 : 0) + (colour & 4 ? 3 : 0) + (colour & 1); }

// Code page 437's lines, blocks and a few symbols as VT100 line-drawing letters (double lines
// become single ones), and what stands for each where the terminal has no line drawing.
struct LineDrawing {
  uint8_t character;
  char letter;
  char fallback;
};
constexpr LineDrawing kLineDrawing[] = {
    {0xB3, 'x', '|'}, {0xBA, 'x', '|'}, {0xC4, 'q', '-'}, {0xCD, 'q', '-'}, {0xDA, 'l', '+'},
    {0xD5, 'l', '+'}, {0xD6, 'l', '+'}, {0xC9, 'l', '+'}, {0xBF, 'k', '+'}, {0xB8, 'k', '+'},
    {0xB7, 'k', '+'}, {0xBB, 'k', '+'}, {0xC0, 'm', '+'}, {0xD4, 'm', '+'}, {0xD3, 'm', '+'},
    {0xC8, 'm', '+'}, {0xD9, 'j', '+'}, {0xBE, 'j', '+'}, {0xBD, 'j', '+'}, {0xBC, 'j', '+'},
    {0xC3, 't', '+'}, {0xC6, 't', '+'}, {0xC7, 't', '+'}, {0xCC, 't', '+'}, {0xB4, 'u', '+'},
    {0xB5, 'u', '+'}, {0xB6, 'u', '+'}, {0xB9, 'u', '+'}, {0xC1, 'v', '+'}, {0xCF, 'v', '+'},
    {0xD0, 'v', '+'}, {0xCA, 'v', '+'}, {0xC2, 'w', '+'}, {0xD1, 'w', '+'}, {0xD2, 'w', '+'},
    {0xCB, 'w', '+'}, {0xC5, 'n', '+'}, {0xD8, 'n', '+'}, {0xD7, 'n', '+'}, {0xCE, 'n', '+'},
    {0xB0, 'a', '#'}, {0xB1, 'a', '#'}, {0xB2, 'a', '#'}, {0xDB, '0', '#'}, {0x04, '`', '+'},
    {0xF8, 'f', '\''}, {0xF1, 'g', '#'}, {0xF3, 'y', '<'}, {0xF2, 'z', '>'}, {0xE3, '{', '*'},
    {0x9C, '}', 'f'}, {0xF9, '~', 'o'}, {0xFA, '~', 'o'}, {0x18, '-', '^'}, {0x19, '.', 'v'},
    {0x1A, '+', '>'}, {0x1B, ',', '<'},
};

// Symbol glyphs of 01h-1Fh and 7Fh that some terminals draw two cells wide.
bool mayBeWide(uint8_t c) { return (c >= 0x01 && c < 0x20) || c == 0x7F; }

// Fewer rows moving by one are cheaper drawn in place than scrolled.
constexpr int kMinScrolledRows = 3;

// ESC [ parameters m, and nothing else.
bool isSgr(const std::string& s) {
  if (s.size() < 3 || s.compare(0, 2, "\x1b[") != 0 || s.back() != 'm') return false;
  for (size_t i = 2; i + 1 < s.size(); ++i)
    if ((s[i] < '0' || s[i] > '9') && s[i] != ';') return false;
  return true;
}

bool sameCell(const GridConsole::Cell& a, const GridConsole::Cell& b) {
  return a.character == b.character && a.attribute == b.attribute;
}
}  // namespace

ScreenPainter::ScreenPainter(const TerminalProfile& profile) : profile_(profile) {
  for (int i = 0; i < 256; ++i) {
    looks_[i] = lookOf(static_cast<uint8_t>(i));
    glyphs_[i] = glyphOf(static_cast<uint8_t>(i));
    usesLineDrawing_ = usesLineDrawing_ || glyphs_[i].lineDrawing;
  }
  plainEndsLineDrawing_ = !profile_.lineDrawingOff.empty() &&
                          profile_.plain.find(profile_.lineDrawingOff) != std::string::npos;
}

ScreenPainter::Look ScreenPainter::lookOf(uint8_t attribute) const {
  const int foreground = attribute & 0x07, background = (attribute >> 4) & 0x07;
  const bool bright = attribute & 0x08;
  Look look;
  if (profile_.colours == 16) {
    look.foreground = kAnsiColour[foreground] + (bright ? 8 : 0);
    look.background = kAnsiColour[background];
  } else if (profile_.colours == 8) {
    look.foreground = kAnsiColour[foreground];
    look.background = kAnsiColour[background];
    look.bold = bright;  // bold is how such terminals show the bright colours
  } else {
    // Without colours the light backgrounds (the menu box, the legend) stand out in reverse
    // video, and the highlight (light on dark) in plain video.
    look.bold = bright;
    look.reverse = lightness(background) > lightness(foreground);
  }
  look.bold = look.bold && !profile_.bold.empty();
  look.blink = (attribute & 0x80) && !profile_.blink.empty();
  look.reverse = look.reverse && !profile_.reverse.empty();
  return look;
}

ScreenPainter::Glyph ScreenPainter::glyphOf(uint8_t character) const {
  Glyph glyph;
  if (profile_.utf8) {
    glyph.bytes = cp437::toUtf8(character);
    glyph.unsureWidth = mayBeWide(character);
    return glyph;
  }
  if (character >= 0x20 && character < 0x7F) {
    glyph.bytes = static_cast<char>(character);
    return glyph;
  }
  for (const LineDrawing& line : kLineDrawing) {
    if (line.character != character) continue;
    const char drawn = profile_.lineDrawing(line.letter);
    glyph.bytes = drawn ? drawn : line.fallback;
    glyph.lineDrawing = drawn != 0;
    return glyph;
  }
  // The locale's own character where it has one (é in Latin-1), else a question mark.
  char bytes[MB_LEN_MAX];
  mbstate_t state{};
  const size_t length = wcrtomb(bytes, static_cast<wchar_t>(cp437::table()[character]), &state);
  glyph.bytes = length == static_cast<size_t>(-1) ? std::string("?") : std::string(bytes, length);
  return glyph;
}

void ScreenPainter::moveTo(int row, int column, std::string& out) {
  out += profile_.cursorTo(row, column);
  row_ = row;
  column_ = column;
}

void ScreenPainter::setPlain(std::string& out) {
  out += profile_.plain;
  look_ = Look();
  lookKnown_ = true;
  attribute_ = -1;
  lineDrawing_ = plainEndsLineDrawing_ ? 0 : -1;
}

void ScreenPainter::setAttribute(uint8_t attribute, std::string& out) {
  if (attribute_ == attribute) return;
  const Look& to = looks_[attribute];
  // Attributes can only be switched off all together.
  if (!lookKnown_ || (look_.bold && !to.bold) || (look_.blink && !to.blink) ||
      (look_.reverse && !to.reverse))
    setPlain(out);
  if (to.bold && !look_.bold) out += profile_.bold;
  if (to.blink && !look_.blink) out += profile_.blink;
  if (to.reverse && !look_.reverse) out += profile_.reverse;
  std::string colours;
  if (to.foreground >= 0 && to.foreground != look_.foreground) colours = profile_.foreground(to.foreground);
  if (to.background >= 0 && to.background != look_.background) {
    const std::string background = profile_.background(to.background);
    // Two SGR sequences become one: ESC [ 34 m ESC [ 47 m is ESC [ 34 ; 47 m.
    if (isSgr(colours) && isSgr(background))
      colours.replace(colours.size() - 1, 1, ";" + background.substr(2));
    else
      colours += background;
  }
  out += colours;
  look_ = to;
  attribute_ = attribute;
}

void ScreenPainter::putGlyph(const Glyph& glyph, std::string& out) {
  const int wanted = glyph.lineDrawing ? 1 : 0;
  // A terminal whose line drawing is never used is never told to switch it.
  if (usesLineDrawing_ && lineDrawing_ != wanted) {
    out += glyph.lineDrawing ? profile_.lineDrawingOn : profile_.lineDrawingOff;
    lineDrawing_ = wanted;
  }
  out += glyph.bytes;
}

void ScreenPainter::advanceTo(const GridConsole& grid, int row, int column, std::string& out) {
  if (row_ == row && column_ == column) return;
  if (row_ == row && column_ > 0 && column_ < column) {
    const size_t move = profile_.cursorTo(row, column).size();
    std::string between;
    bool cheaper = true;
    for (int c = column_; c < column && cheaper; ++c) {
      const GridConsole::Cell& cell = grid.cell(row, c);
      const Glyph& glyph = glyphs_[cell.character];
      between += glyph.bytes;
      cheaper = cell.attribute == attribute_ && !glyph.unsureWidth &&
                (!usesLineDrawing_ || lineDrawing_ == (glyph.lineDrawing ? 1 : 0)) &&
                between.size() < move;
    }
    if (cheaper) {
      out += between;
      column_ = column;
      return;
    }
  }
  moveTo(row, column, out);
}

bool ScreenPainter::sameRow(const GridConsole& grid, int row, int shownRow) const {
  if (!rowKnown_[shownRow - 1]) return false;
  for (int c = 1; c <= Console::kColumns; ++c)
    if (!sameCell(grid.cell(row, c), shown_[shownRow - 1][c - 1])) return false;
  return true;
}

void ScreenPainter::scrollMovedRows(const GridConsole& grid, std::string& out) {
  if (profile_.scrollRegion.empty() || terminalRows_ < Console::kRows) return;
  for (const int step : {1, -1}) {  // 1: rows moved up, as a list scrolls forward
    const std::string& scroll = step == 1 ? profile_.scrollForward : profile_.scrollReverse;
    if (scroll.empty()) continue;
    // The longest run of rows that changed and show what the row `step` away showed.
    int first = 0, count = 0;
    for (int r = 1, run = 0; r <= Console::kRows; ++r) {
      const int from = r + step;
      const bool moved = from >= 1 && from <= Console::kRows && sameRow(grid, r, from) &&
                         !sameRow(grid, r, r);
      run = moved ? run + 1 : 0;
      if (run > count) {
        count = run;
        first = r - run + 1;
      }
    }
    if (count < kMinScrolledRows) continue;
    // The region takes one row more: the one scrolled in, blank.
    const int top = step == 1 ? first : first - 1;
    const int bottom = step == 1 ? first + count : first + count - 1;
    const int blank = step == 1 ? bottom : top;
    const uint8_t fill = grid.cell(blank, 1).attribute;
    const bool filled = profile_.erasesInColour && profile_.colours > 0 && !looks_[fill].reverse;
    if (filled) setAttribute(fill, out);
    out += profile_.scrollRegionOf(top, bottom);
    out += profile_.cursorTo(step == 1 ? bottom : top, 1);
    out += scroll;
    out += profile_.scrollRegionOf(1, terminalRows_);
    row_ = column_ = 0;  // setting the region sends the cursor home
    for (int r = step == 1 ? top : bottom; r != blank; r += step) {
      for (int c = 0; c < Console::kColumns; ++c) shown_[r - 1][c] = shown_[r - 1 + step][c];
      rowKnown_[r - 1] = rowKnown_[r - 1 + step];
    }
    for (int c = 0; c < Console::kColumns; ++c) shown_[blank - 1][c] = GridConsole::Cell{' ', fill};
    rowKnown_[blank - 1] = filled;
    return;  // one scroll a frame: a move of the menu scrolls by one row
  }
}

bool ScreenPainter::erasesRest(const GridConsole& grid, int row, int column) const {
  const uint8_t attribute = grid.cell(row, column).attribute;
  if (!profile_.erasesInColour || profile_.colours == 0 || looks_[attribute].reverse ||
      profile_.clearToLineEnd.empty())
    return false;
  size_t changed = 0;
  for (int c = column; c <= Console::kColumns; ++c) {
    const GridConsole::Cell& cell = grid.cell(row, c);
    if (cell.character != ' ' || cell.attribute != attribute) return false;
    changed += !rowKnown_[row - 1] || !sameCell(cell, shown_[row - 1][c - 1]);
  }
  return changed > profile_.clearToLineEnd.size();
}

void ScreenPainter::paint(const GridConsole& grid, int cursorRow, int cursorColumn,
                          std::string& out) {
  std::string cells;
  const bool redraw = !valid_;
  if (redraw) {
    lookKnown_ = false;
    setPlain(cells);
    // A frame cut short may have left a scroll region behind.
    if (terminalRows_ >= Console::kRows) cells += profile_.scrollRegionOf(1, terminalRows_);
    cells += profile_.clearScreen;
    row_ = column_ = 0;
  } else {
    scrollMovedRows(grid, cells);
  }
  for (int r = 1; r <= Console::kRows; ++r) {
    for (int c = 1; c <= Console::kColumns; ++c) {
      const GridConsole::Cell& cell = grid.cell(r, c);
      GridConsole::Cell& shown = shown_[r - 1][c - 1];
      if (!redraw && rowKnown_[r - 1] && sameCell(cell, shown)) continue;
      if (!redraw && erasesRest(grid, r, c)) {
        advanceTo(grid, r, c, cells);
        setAttribute(cell.attribute, cells);
        cells += profile_.clearToLineEnd;
        for (int k = c; k <= Console::kColumns; ++k) shown_[r - 1][k - 1] = grid.cell(r, k);
        break;
      }
      shown = cell;
      // Where the last cell would scroll the screen, it is left as it is.
      if (r == Console::kRows && c == Console::kColumns && profile_.lastCellScrolls) continue;
      advanceTo(grid, r, c, cells);
      setAttribute(cell.attribute, cells);
      const Glyph& glyph = glyphs_[cell.character];
      putGlyph(glyph, cells);
      // Past column 80 the cursor stays put (auto-wrap off) or waits to wrap (where it cannot be
      // switched off); after a symbol its place is unsure.
      if (glyph.unsureWidth || (c == Console::kColumns && profile_.wrapOff.empty()))
        column_ = 0;
      else
        column_ = c == Console::kColumns ? c : c + 1;
    }
    rowKnown_[r - 1] = true;
  }
  valid_ = true;
  const int column = cursorColumn > Console::kColumns ? Console::kColumns : cursorColumn;
  if (cells.empty() && cursorRow == cursorRow_ && column == cursorColumn_) return;
  // The cursor is hidden while cells are drawn so that it does not flicker across the screen.
  out += profile_.hideCursor;
  out += cells;
  if (row_ != cursorRow || column_ != column) moveTo(cursorRow, column, out);
  out += profile_.showCursor;
  cursorRow_ = cursorRow;
  cursorColumn_ = column;
}

void ScreenPainter::paintTooSmall(int columns, int rows, std::string& out) {
  char size[48];
  std::snprintf(size, sizeof size, "this one is %dx%d.", columns, rows);
  const char* const lines[] = {"SysSWAP! needs a terminal", "of at least 80x25;", size,
                               "Please enlarge it."};
  lookKnown_ = false;
  setPlain(out);
  out += profile_.clearScreen;
  int row = 1;
  for (const char* line : lines) {
    if (row > rows) break;
    out += profile_.cursorTo(row++, 1);
    out += std::string(line).substr(0, columns > 0 ? static_cast<size_t>(columns) : 0);
  }
  valid_ = false;
  row_ = column_ = cursorRow_ = cursorColumn_ = 0;
}
