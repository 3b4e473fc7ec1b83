// Tests of the screen painter: what a terminal shows after its output equals the grid, only
// changed cells are sent, BIOS colours come out as the colours (or the attributes) the
// terminal's terminfo entry offers, and code page 437 as UTF-8 or as the terminal's line drawing.
#include "platform/terminal/screen_painter.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/cp437.h"
#include "terminal_profiles.h"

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

// Just enough of a terminal to check the painter: CUP, SGR (kept from one to the next), ED 2,
// the VT100 line-drawing set (ESC ( 0, or SO after ESC ) 0), UTF-8 text, no auto-wrap.
// `wideSymbols`: draws the glyphs of 01h-1Fh two cells wide, as some terminals do.
class MiniTerminal {
 public:
  explicit MiniTerminal(bool wideSymbols = false) : wide_(wideSymbols) { clear(); }
  struct Cell {
    char32_t glyph;
    uint8_t attribute;  // as BIOS numbers: bold counts as the bright foreground
    bool reverse;
  };
  Cell cells[Console::kRows][Console::kColumns];
  bool erasesInColour = true;  // bce: erased cells take the colours in force, else the defaults
  int glyphsWritten = 0;
  int cursorRow = 1, cursorColumn = 1;

  void run(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      const char b = bytes[i];
      if (b == '\x1b' && i + 2 < bytes.size() && (bytes[i + 1] == '(' || bytes[i + 1] == ')')) {
        (bytes[i + 1] == '(' ? g0_ : g1_) = bytes[i + 2];
        i += 3;
        continue;
      }
      if (b == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == 'M') {  // reverse index
        if (cursorRow == top_) scroll(-1);
        else if (cursorRow > 1) --cursorRow;
        i += 2;
        continue;
      }
      if (b == '\n') {  // index: at the region's bottom the region scrolls up
        if (cursorRow == bottom_) scroll(1);
        else if (cursorRow < Console::kRows) ++cursorRow;
        ++i;
        continue;
      }
      if (b == '\x1b') {
        size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      if (b == '\x0e' || b == '\x0f') {
        shifted_ = b == '\x0e';
        ++i;
        continue;
      }
      char32_t c = static_cast<unsigned char>(b);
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
      for (auto& cell : row) cell = Cell{U' ', 0xFF, false};
  }
  Cell erased() const { return erasesInColour ? Cell{U' ', attribute(), reverse_} : Cell{U' ', 0xFF, false}; }
  // The rows of the scroll region move by `step` (1: up); the row they leave is erased.
  void scroll(int step) {
    const int from = step == 1 ? top_ : bottom_, to = step == 1 ? bottom_ : top_;
    for (int r = from; r != to; r += step)
      for (int c = 0; c < Console::kColumns; ++c) cells[r - 1][c] = cells[r - 1 + step][c];
    for (auto& cell : cells[to - 1]) cell = erased();
  }
  void put(char32_t c) {
    ++glyphsWritten;
    if ((shifted_ ? g1_ : g0_) == '0') c = lineDrawing(c);
    cells[cursorRow - 1][cursorColumn - 1] = Cell{c, attribute(), reverse_};
    bool symbol = false;
    for (int k = 1; k < 0x20; ++k) symbol |= cp437::table()[k] == c;
    const int width = wide_ && symbol ? 2 : 1;
    cursorColumn = cursorColumn + width > Console::kColumns ? Console::kColumns : cursorColumn + width;
  }
  static char32_t lineDrawing(char32_t c) {
    switch (c) {
      case 'q': return U'\u2500';
      case 'x': return U'\u2502';
      case 'l': return U'\u250C';
      case 'k': return U'\u2510';
      case 'm': return U'\u2514';
      case 'j': return U'\u2518';
      case 'a': return U'\u2592';
      default: return c;
    }
  }
  uint8_t attribute() const {
    return static_cast<uint8_t>((fg_ | (bold_ ? 8 : 0)) | bg_ << 4 | (blink_ ? 0x80 : 0));
  }
  void csi(const std::string& params, char final) {
    if (final == 'r') {  // the scroll region; the cursor goes home
      top_ = params.empty() ? 1 : std::atoi(params.c_str());
      bottom_ = params.find(';') == std::string::npos ? Console::kRows
                                                      : std::atoi(params.c_str() + params.find(';') + 1);
      cursorRow = cursorColumn = 1;
    } else if (final == 'K') {
      for (int c = cursorColumn; c <= Console::kColumns; ++c) cells[cursorRow - 1][c - 1] = erased();
    } else if (final == 'H') {
      cursorRow = std::atoi(params.c_str());
      cursorColumn = std::atoi(params.c_str() + params.find(';') + 1);
    } else if (final == 'J') {
      clear();
    } else if (final == 'm') {
      static const int kBios[8] = {0, 4, 2, 6, 1, 5, 3, 7};
      for (size_t p = 0; p <= params.size();) {
        const int v = std::atoi(params.c_str() + p);
        if (v == 0) {
          fg_ = 7;
          bg_ = 0;
          bold_ = blink_ = reverse_ = false;
        }
        if (v == 1) bold_ = true;
        if (v == 5) blink_ = true;
        if (v == 7) reverse_ = true;
        if (v >= 30 && v <= 37) fg_ = kBios[v - 30];
        if (v >= 90 && v <= 97) fg_ = 8 + kBios[v - 90];
        if (v >= 40 && v <= 47) bg_ = kBios[v - 40];
        const size_t next = params.find(';', p);
        if (next == std::string::npos) break;
        p = next + 1;
      }
    }
  }
  bool wide_;
  int top_ = 1, bottom_ = Console::kRows;
  int fg_ = 7, bg_ = 0;
  bool bold_ = false, blink_ = false, reverse_ = false;
  char g0_ = 'B', g1_ = 'B';
  bool shifted_ = false;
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

// The first paint of `grid` on a fresh terminal set up as the device sets it up.
MiniTerminal shown(const Grid& grid, const TerminalProfile& profile) {
  ScreenPainter painter(profile);
  std::string out = profile.lineDrawingSetup;
  painter.paint(grid, 1, 1, out);
  MiniTerminal term;
  term.run(out);
  return term;
}
}  // namespace

TEST(ScreenPainter, BiosColoursBecomeTheColoursOfTheTerminal) {
  // 16 colours by number (xterm-256color) and 8 with bold for the bright ones (screen): the
  // terminal shows the same attribute either way, in every one of the 256 combinations.
  for (const char* term : {"xterm-256color", "screen", "linux"}) {
    SCOPED_TRACE(term);
    Grid grid;
    for (int a = 0; a < 256; ++a) grid.put(1 + a / 80, 1 + a % 80, 'x', static_cast<uint8_t>(a));
    const MiniTerminal t = shown(grid, profileOf(term));
    for (int a = 0; a < 256; ++a) EXPECT_EQ(t.cells[a / 80][a % 80].attribute, a) << a;
  }
  const TerminalProfile xterm = profileOf("xterm-256color");
  Grid grid;
  grid.put(1, 1, 'Y', 0x1E);
  ScreenPainter painter(xterm);
  std::string out;
  painter.paint(grid, 1, 1, out);
  EXPECT_NE(out.find("\x1b[93;44mY"), std::string::npos);  // yellow on blue: 93, BIOS blue is 4
}

TEST(ScreenPainter, WithoutColoursTheLightBackgroundsAreReverseVideo) {
  Grid grid;
  const uint8_t attributes[] = {0x1E, 0x31, 0x30, 0x70, 0x17, 0x97};
  for (int i = 0; i < 6; ++i) grid.put(1, 1 + i, 'x', attributes[i]);
  const MiniTerminal t = shown(grid, profileOf("vt100"));
  const struct {
    bool reverse, bold;
  } expected[] = {
      {false, true},   // the highlight, yellow on blue: plain, bright
      {true, false},   // an entry, blue on cyan
      {true, false},   // the box, black on cyan
      {true, false},   // the legend, black on grey
      {false, false},  // the background, grey on blue
      {false, false},  // blinking grey on blue
  };
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(t.cells[0][i].reverse, expected[i].reverse) << i;
    EXPECT_EQ((t.cells[0][i].attribute & 0x08) != 0, expected[i].bold) << i;
  }
  EXPECT_EQ(t.cells[0][5].attribute & 0x80, 0x80);  // vt100 blinks
}

TEST(ScreenPainter, OutsideUtf8TheFrameIsDrawnWithTheTerminalsLineDrawing) {
  Grid grid;
  const uint8_t frame[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xDA, 0xC4, 0xB1, 'A', 0x82};
  for (int i = 0; i < 9; ++i) grid.put(3, 10 + i, frame[i], 0x30);
  const char32_t lines[] = {U'\u250C', U'\u2500', U'\u2510', U'\u2502', U'\u250C', U'\u2500',
                            U'\u2592', U'A', U'?'};  // é: no such character in the C locale
  for (const char* term : {"xterm-256color", "screen", "vt100"}) {
    SCOPED_TRACE(term);
    const MiniTerminal t = shown(grid, profileOf(term, false));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(t.cells[2][9 + i].glyph, lines[i]) << i;
    EXPECT_EQ(t.cells[2][8].glyph, U' ');  // and what follows the frame is text again
  }
}

TEST(ScreenPainter, TheTerminalShowsTheGridAndLaterOnlyTheChangedCells) {
  for (bool wideSymbols : {false, true}) {
    SCOPED_TRACE(wideSymbols ? "symbols drawn wide" : "every glyph one cell");
    Grid grid;
    fillPseudoRandom(grid, 7);
    ScreenPainter painter(profileOf("xterm-256color"));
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
  ScreenPainter painter(profileOf("xterm-256color"));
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
  EXPECT_EQ(out, "\x1b[?25l\x1b[2;5H\x1b[?12l\x1b[?25h");
}

TEST(ScreenPainter, AfterTheTooSmallNoticeOrAResizeEverythingIsDrawnAgain) {
  Grid grid;
  fillPseudoRandom(grid, 99);
  ScreenPainter painter(profileOf("xterm-256color"));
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
  ScreenPainter painter(profileOf("xterm-256color"));
  std::string out;
  painter.paintTooSmall(12, 2, out);
  MiniTerminal term;
  term.run(out);
  std::string row2;
  for (int c = 0; c < 12; ++c) row2 += static_cast<char>(term.cells[1][c].glyph);
  EXPECT_EQ(row2, "of at least ");
  EXPECT_EQ(out.find("this one is"), std::string::npos);  // no third row to show it on
}

namespace {
// Rows 8-15 as the menu's list window shows entries first to first + 7: the frame, a number and
// a title on the box's colours, the screen's blue around it; the rest of the screen random.
void drawList(Grid& grid, int first) {
  for (int i = 0; i < 8; ++i) {
    const int row = 8 + i;
    for (int c = 1; c <= Console::kColumns; ++c) grid.put(row, c, ' ', c < 16 || c > 66 ? 0x17 : 0x30);
    grid.put(row, 16, 0xBA, 0x30);
    grid.put(row, 64, 0xBA, 0x30);
    static const char* const kTitles[] = {"Work - Office Network", "Games - EMS and Sound",
                                          "Clean Boot",            "Windows with Networking",
                                          "CD-ROM and Multimedia", "Big Games - 620K Free",
                                          "Modem and Mailbox",     "Programming - Compilers",
                                          "Laptop - Battery",      "Step by Step"};
    const std::string title = std::to_string(first + i) + " . " + kTitles[(first + i) % 10];
    for (size_t k = 0; k < title.size(); ++k)
      grid.put(row, 21 + static_cast<int>(k), static_cast<uint8_t>(title[k]), 0x31);
  }
}
}  // namespace

// A list window that moves by one entry: where the terminal has a scroll region the rows are
// scrolled there (forward or back) and only what is new is drawn, and the terminal shows the
// grid; without one, or with the terminal's height unknown, the cells are drawn in place.
TEST(ScreenPainter, RowsMovedByOneAreScrolledByTheTerminal) {
  const struct {
    const char* term;
    int terminalRows;
    int from, to;  // the first entry shown before and after
    const char* scroll;  // what scrolls the region, "" where nothing may
    bool withoutRegion = false;  // the entry has no csr
  } cases[] = {
      {"xterm-256color", 25, 1, 2, "\x1b[8;15r\x1b[15;1H\n\x1b[1;25r"},
      {"xterm-256color", 25, 2, 1, "\x1b[8;15r\x1b[8;1H\x1bM\x1b[1;25r"},
      {"xterm-256color", 40, 1, 2, "\x1b[8;15r\x1b[15;1H\n\x1b[1;40r"},
      {"tmux-256color", 25, 1, 2, "\x1b[8;15r\x1b[15;1H\n\x1b[1;25r"},  // erases in its own colours
      {"xterm-256color", 0, 1, 2, ""},
      {"xterm-256color", 25, 1, 2, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + std::to_string(c.terminalRows) + " rows, entry " +
                 std::to_string(c.from) + " to " + std::to_string(c.to));
    TerminalProfile profile = profileOf(c.term);
    if (c.withoutRegion) profile.scrollRegion.clear();
    Grid grid;
    fillPseudoRandom(grid, 5);
    drawList(grid, c.from);
    ScreenPainter painter(profile), inPlace(profile);
    painter.setTerminalRows(c.terminalRows);
    MiniTerminal term;
    term.erasesInColour = profile.erasesInColour;
    std::string out, drawnInPlace;
    painter.paint(grid, 1, 1, out);
    inPlace.paint(grid, 1, 1, drawnInPlace);
    term.run(out);
    drawList(grid, c.to);
    out.clear();
    drawnInPlace.clear();
    painter.paint(grid, 20, 80, out);
    inPlace.paint(grid, 20, 80, drawnInPlace);  // knows no height: never scrolls
    term.run(out);
    expectShows(term, grid);
    if (*c.scroll) {
      EXPECT_NE(out.find(c.scroll), std::string::npos) << out;
      EXPECT_LT(out.size() * (profile.erasesInColour ? 2 : 1), drawnInPlace.size()) << out;
    } else {
      EXPECT_EQ(out, drawnInPlace);
    }
  }
}

// With colour erase (bce), blanks up to the end of a row are one erase; without it, blanks.
TEST(ScreenPainter, BlanksToTheEndOfARowAreOneErase) {
  for (const char* name : {"xterm-256color", "tmux-256color"}) {
    SCOPED_TRACE(name);
    const TerminalProfile profile = profileOf(name);
    Grid grid;
    for (int c = 1; c <= Console::kColumns; ++c) grid.put(20, c, 'x', 0x71);
    ScreenPainter painter(profile);
    MiniTerminal term;
    term.erasesInColour = profile.erasesInColour;
    std::string out;
    painter.paint(grid, 1, 1, out);
    term.run(out);
    for (int c = 11; c <= Console::kColumns; ++c) grid.put(20, c, ' ', 0x71);
    out.clear();
    painter.paint(grid, 1, 1, out);
    term.run(out);
    expectShows(term, grid);
    EXPECT_EQ(out.find("\x1b[K") != std::string::npos, profile.erasesInColour) << out;
    EXPECT_EQ(out.size() < 70u, profile.erasesInColour) << out;  // fewer bytes than the blanks
  }
}

// Unchanged cells between two changes on a row are sent again where that is shorter than a
// cursor move, and only then.
TEST(ScreenPainter, AShortGapOfUnchangedCellsIsSentRatherThanSkipped) {
  Grid grid;
  for (int c = 1; c <= Console::kColumns; ++c) grid.put(5, c, 'a', 0x07);
  ScreenPainter painter(profileOf("xterm-256color"));
  std::string out;
  painter.paint(grid, 1, 1, out);
  grid.put(5, 10, 'b', 0x07);
  grid.put(5, 12, 'b', 0x07);  // one unchanged cell between
  grid.put(5, 40, 'b', 0x07);  // far away
  out.clear();
  painter.paint(grid, 1, 1, out);
  EXPECT_NE(out.find("bab"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[5;40Hb"), std::string::npos) << out;
}
