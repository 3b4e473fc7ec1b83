// Tests of the screen painter: what a terminal shows after its output equals the grid, only
// changed cells are sent, and BIOS colours come out as the terminal's colours.
#include "platform/terminal/screen_painter.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/cp437.h"

namespace {
class Grid final : public GridConsole {
 public:
  void setTextMode() override {}
  void beep() override {}
  bool readRawKey(RawKey&) override { return false; }
  uint32_t clockMs() override { return 0; }
  bool idle(Wait) override { return false; }
  void put(int row, int column, uint8_t character, uint8_t attribute) {
    placeCursor(row, column);
    setColours((attribute & 0x0F) | ((attribute & 0x80) ? 16 : 0), (attribute >> 4) & 7);
    const char c = static_cast<char>(character);
    writeText(&c, 1, false);
  }
};

// Just enough of a terminal to check the painter: CUP, SGR, ED 2, UTF-8 text, no auto-wrap.
// `wideSymbols`: draws the glyphs of 01h-1Fh two cells wide, as some terminals do.
class MiniTerminal {
 public:
  explicit MiniTerminal(bool wideSymbols = false) : wide_(wideSymbols) { clear(); }
  struct Cell {
    char32_t glyph;
    uint8_t attribute;
  };
  Cell cells[Console::kRows][Console::kColumns];
  int glyphsWritten = 0;
  int cursorRow = 1, cursorColumn = 1;

  void run(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b') {
        size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      char32_t c = static_cast<unsigned char>(bytes[i]);
      int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      if (extra) c &= 0x3F >> extra;
      for (int k = 1; k <= extra; ++k) c = (c << 6) | (bytes[i + k] & 0x3F);
      i += 1 + extra;
      put(c);
    }
  }

 private:
  void clear() {
    for (auto& row : cells)
      for (auto& cell : row) cell = Cell{U' ', 0xFF};
  }
  void put(char32_t c) {
    ++glyphsWritten;
    cells[cursorRow - 1][cursorColumn - 1] = Cell{c, attribute_};
    bool symbol = false;
    for (int k = 1; k < 0x20; ++k) symbol |= cp437::table()[k] == c;
    const int width = wide_ && symbol ? 2 : 1;
    cursorColumn = cursorColumn + width > Console::kColumns ? Console::kColumns : cursorColumn + width;
  }
  void csi(const std::string& params, char final) {
    if (final == 'H') {
      cursorRow = std::atoi(params.c_str());
      cursorColumn = std::atoi(params.c_str() + params.find(';') + 1);
    } else if (final == 'J') {
      clear();
    } else if (final == 'm') {
      static const int kBios[8] = {0, 4, 2, 6, 1, 5, 3, 7};
      int fg = 0, bg = 0;
      bool blink = false;
      for (size_t p = 0; p <= params.size();) {
        const int v = std::atoi(params.c_str() + p);
        if (v >= 30 && v <= 37) fg = kBios[v - 30];
        if (v >= 90 && v <= 97) fg = 8 + kBios[v - 90];
        if (v >= 40 && v <= 47) bg = kBios[v - 40];
        if (v == 5) blink = true;
        const size_t next = params.find(';', p);
        if (next == std::string::npos) break;
        p = next + 1;
      }
      attribute_ = static_cast<uint8_t>(fg | bg << 4 | (blink ? 0x80 : 0));
    }
  }
  bool wide_;
  uint8_t attribute_ = 0xFF;
};

void expectShows(const MiniTerminal& term, const Grid& grid) {
  for (int r = 1; r <= Console::kRows; ++r)
    for (int c = 1; c <= Console::kColumns; ++c) {
      const auto& cell = grid.cell(r, c);
      ASSERT_EQ(term.cells[r - 1][c - 1].glyph, cp437::table()[cell.character]) << r << "," << c;
      ASSERT_EQ(term.cells[r - 1][c - 1].attribute, cell.attribute) << r << "," << c;
    }
}

void fillPseudoRandom(Grid& grid, unsigned seed) {
  for (int r = 1; r <= Console::kRows; ++r)
    for (int c = 1; c <= Console::kColumns; ++c) {
      seed = seed * 1103515245u + 12345u;
      grid.put(r, c, static_cast<uint8_t>(seed >> 16), static_cast<uint8_t>(seed >> 8));
    }
}
}  // namespace

TEST(ScreenPainter, BiosColoursBecomeTerminalColours) {
  const struct {
    uint8_t attribute;
    const char* sgr;
  } cases[] = {
      {0x07, "0;37;40"},    // light grey on black
      {0x1E, "0;93;44"},    // yellow on blue: bright foreground, BIOS blue is ANSI 4
      {0x31, "0;34;46"},    // blue on cyan
      {0x74, "0;31;47"},    // red on light grey: BIOS red is ANSI 1
      {0x70, "0;30;47"},    // black on light grey
      {0x17, "0;37;44"},    // light grey on blue
      {0x1F, "0;97;44"},    // bright white on blue
      {0x97, "0;37;44;5"},  // blinking light grey on blue
      {0x62, "0;32;43"},    // green on brown
      {0x5D, "0;95;45"},    // light magenta on magenta
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenPainter::sgrFor(c.attribute), c.sgr) << int(c.attribute);
}

TEST(ScreenPainter, TheTerminalShowsTheGridAndLaterOnlyTheChangedCells) {
  for (bool wideSymbols : {false, true}) {
    SCOPED_TRACE(wideSymbols ? "symbols drawn wide" : "every glyph one cell");
    Grid grid;
    fillPseudoRandom(grid, 7);
    ScreenPainter painter;
    MiniTerminal term(wideSymbols);
    std::string out;
    painter.paint(grid, 12, 34, out);
    term.run(out);
    expectShows(term, grid);
    EXPECT_EQ(term.cursorRow, 12);
    EXPECT_EQ(term.cursorColumn, 34);

    const int changed[][2] = {{1, 1}, {1, 2}, {7, 80}, {8, 1}, {25, 80}, {13, 40}};
    for (const auto& rc : changed) grid.put(rc[0], rc[1], 0x01, 0x9C);  // a symbol, blinking
    out.clear();
    term.glyphsWritten = 0;
    painter.paint(grid, 25, 81, out);
    term.run(out);
    expectShows(term, grid);
    EXPECT_EQ(term.glyphsWritten, 6);
    EXPECT_EQ(term.cursorColumn, 80);  // column 81 (after the last cell) shows at 80
  }
}

TEST(ScreenPainter, NothingIsSentWhenNothingChanged) {
  Grid grid;
  ScreenPainter painter;
  std::string out;
  painter.paint(grid, 1, 1, out);
  out.clear();
  painter.paint(grid, 1, 1, out);
  EXPECT_EQ(out, "");
  grid.put(3, 3, 'x', 0x07);  // the same picture again after a change back
  grid.put(3, 3, ' ', 0x07);
  painter.paint(grid, 1, 1, out);
  EXPECT_EQ(out, "");
  painter.paint(grid, 2, 5, out);  // only the cursor moved
  EXPECT_EQ(out, "\x1b[?25l\x1b[2;5H\x1b[?25h");
}

TEST(ScreenPainter, AfterTheTooSmallNoticeOrAResizeEverythingIsDrawnAgain) {
  Grid grid;
  fillPseudoRandom(grid, 99);
  ScreenPainter painter;
  std::string out;
  painter.paint(grid, 1, 1, out);

  out.clear();
  painter.paintTooSmall(60, 20, out);
  EXPECT_NE(out.find("this one is 60x20"), std::string::npos);
  MiniTerminal term;
  term.run(out);
  out.clear();
  painter.paint(grid, 1, 1, out);
  term.glyphsWritten = 0;
  term.run(out);
  expectShows(term, grid);
  EXPECT_EQ(term.glyphsWritten, Console::kRows * Console::kColumns);

  painter.invalidate();
  out.clear();
  painter.paint(grid, 1, 1, out);
  MiniTerminal fresh;
  fresh.run(out);
  expectShows(fresh, grid);
}

TEST(ScreenPainter, TheNoticeFitsANarrowTerminal) {
  ScreenPainter painter;
  std::string out;
  painter.paintTooSmall(12, 2, out);
  MiniTerminal term;
  term.run(out);
  std::string row2;
  for (int c = 0; c < 12; ++c) row2 += static_cast<char>(term.cells[1][c].glyph);
  EXPECT_EQ(row2, "of at least ");
  EXPECT_EQ(out.find("this one is"), std::string::npos);  // no third row to show it on
}
