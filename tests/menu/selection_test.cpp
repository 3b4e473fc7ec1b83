// Moving the highlight: the scrolling window, the full-width highlight, the note and its trap.
#include "menu/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/program.h"
#include "support/core_fixture.h"
#include "support/virtual_run.h"

namespace {
std::string keys(const std::string& name, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += "key " + name + "\n";
  return out;
}

// Entries E1..En titled "Entry n"; `notes` overrides the notes of the first entries.
std::string menuOf(int count, const std::vector<std::string>& notes = {}) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    lines.push_back("E" + std::to_string(i));
    lines.push_back("Entry " + std::to_string(i));
    lines.push_back(i <= int(notes.size()) ? notes[i - 1] : "Note " + std::to_string(i));
  }
  return dosLines(lines);
}

std::vector<ScreenShot> runMenu(VirtualRun& run, const std::string& menu, const std::string& script) {
  run.setEnvironment("SYSSWAP", "C:\\BOOT");
  run.writeFile("C:\\BOOT\\SYSSWAP.DAT", dosLines({"C", "C:\\BOOT\\", "Cold Boot", "N", "N",
                                                   "Stacker Not Present Or Not Found"}));
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG", menu);
  return VirtualRun::screens(run.run(script));
}

// The window from column 19 per box row, e.g. " 12 . Entry 12", without the blanks after the title.
std::vector<std::string> window(const ScreenShot& s) {
  std::vector<std::string> rows;
  for (int row = 8; row <= 15; ++row) {
    std::string r = s.text(row, 19, 38);
    r.erase(r.find_last_not_of(' ') + 1);
    rows.push_back(r);
  }
  return rows;
}

// The box row whose title field is yellow on blue, 0 when none is.
int highlightedRow(const ScreenShot& s) {
  for (int row = 8; row <= 15; ++row)
    if (s.attribute(row, 25) == 0x1E) return row;
  return 0;
}

TEST(Selection, TwelveEntriesScrollPastTheEighth) {
  VirtualRun run;
  const auto shots = runMenu(run, menuOf(12),
                             keys("DOWN", 11) + "screen\n" + keys("UP", 1) + "screen\n" +
                                 keys("UP", 3) + "screen\n" + keys("UP", 1) + "screen\n");
  ASSERT_EQ(shots.size(), 5u);  // the four asked for and the final one
  const std::vector<std::string> fiveToTwelve = {
      "  5 . Entry 5", "  6 . Entry 6", "  7 . Entry 7", "  8 . Entry 8",
      "  9 . Entry 9", " 10 . Entry 10", " 11 . Entry 11", " 12 . Entry 12"};
  EXPECT_EQ(window(shots[0]), fiveToTwelve);
  EXPECT_EQ(highlightedRow(shots[0]), 15);
  EXPECT_EQ(shots[0].text(20, 1, 8), "Note 12 ");

  EXPECT_EQ(window(shots[1]).front(), "  4 . Entry 4");
  EXPECT_EQ(window(shots[1]).back(), " 11 . Entry 11");
  EXPECT_EQ(highlightedRow(shots[1]), 15);

  // Back to entries 1-8: the one-digit numbers leave no stray digit where "10" stood.
  const std::vector<std::string> oneToEight = {
      "  1 . Entry 1", "  2 . Entry 2", "  3 . Entry 3", "  4 . Entry 4",
      "  5 . Entry 5", "  6 . Entry 6", "  7 . Entry 7", "  8 . Entry 8"};
  EXPECT_EQ(window(shots[2]), oneToEight);
  EXPECT_EQ(highlightedRow(shots[2]), 15);

  EXPECT_EQ(window(shots[3]), oneToEight);
  EXPECT_EQ(highlightedRow(shots[3]), 14);
  EXPECT_EQ(shots[3].text(20, 1, 7), "Note 7 ");
}

TEST(Selection, AfterAMoveTheHighlightIsThirtyTwoColumnsAndTheRowsAbovePadded) {
  VirtualRun run;
  const auto shots = runMenu(run, menuOf(3), "key DOWN\nscreen\n");
  ASSERT_GE(shots.size(), 1u);
  const ScreenShot& s = shots[0];
  for (int column = 25; column <= 56; ++column) {
    EXPECT_EQ(s.attribute(9, column), 0x1E) << column;
    EXPECT_EQ(s.attribute(8, column), 0x31) << column;
  }
  EXPECT_EQ(s.attribute(9, 24), 0x31);  // the number field stays blue on cyan
  EXPECT_EQ(s.attribute(11, 25), 0x30);  // below the last entry nothing is painted
  EXPECT_EQ(s.text(20, 1, 7), "Note 2 ");
  EXPECT_EQ(s.attribute(20, 80), 0x71);
}

TEST(Selection, MovingOntoANoteLongerThanItsRowEndsAtTheMovesTrap) {
  const std::string tooLong(81, 'n');
  struct Case {
    std::vector<std::string> notes;
    std::string script;
    const char* trapLine;
  };
  const Case cases[] = {
      {{"short", tooLong}, "key DOWN\n", "ENDING PROGRAM AT TRAP01"},
      // Entry 1's long note is shown cut at first; moving back onto it fails.
      {{tooLong, "short"}, "key DOWN\nkey UP\n", "ENDING PROGRAM AT TRAP02"},
      // The longest line a note can be read as fails the same way.
      {{"short", std::string(255, 'n')}, "key DOWN\n", "ENDING PROGRAM AT TRAP01"},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    runMenu(run, menuOf(2, c.notes), c.script);
    EXPECT_EQ(run.outcome().kind, Outcome::Kind::Exit) << c.trapLine;
    EXPECT_EQ(run.console().rowText(12).substr(24, 21), "AN ERROR HAS OCCURRED");
    EXPECT_EQ(run.console().rowText(14).substr(24, 24), c.trapLine);
  }
}

TEST(Selection, AtTheBoundsAMoveStillArmsItsTrapClearsTheMotionAndRepaints) {
  struct Case {
    int16_t count, current;
    Action move;
    ErrorTrap trap;
    int16_t after;
  };
  const Case cases[] = {
      {3, 3, moveSelectionDown, ErrorTrap::Trap01, 3},
      {3, 1, moveSelectionUp, ErrorTrap::Trap02, 1},
      // An empty menu has nothing to show: the move paints nothing.
      {0, 1, moveSelectionDown, ErrorTrap::Trap01, 1},
      {0, 1, moveSelectionUp, ErrorTrap::Trap02, 1},
  };
  for (const Case& c : cases) {
    CoreFixture f;
    Program& p = f.program();
    std::vector<std::string> lines;
    for (int i = 0; i < c.count; ++i)
      for (const char* line : {"BASE", "Title", "note"}) lines.push_back(line);
    f.writeFile("SYSSWAP.CFG", dosLines(lines));
    f.run([](Program& p) { loadMenuFile(p.rt, p.menu); });
    ASSERT_EQ(p.menu.count, c.count);
    p.currentEntry = c.current;
    p.mouseMotion = 15;
    f.run(c.move);
    EXPECT_EQ(p.rt.errorTrapInForce(), c.trap);
    EXPECT_EQ(p.mouseMotion, 0);
    EXPECT_EQ(p.currentEntry, c.after);
    // The note line is painted exactly when there is an entry to show.
    EXPECT_EQ(f.console.cell(20, 1).attribute == 0x71, c.count > 0) << c.count;
  }
}
TEST(Selection, ANoteAsLongAsItsRowIsShownWhole) {
  const std::string full(80, 'n');
  VirtualRun run;
  const auto shots = runMenu(run, menuOf(2, {"short", full}), "key DOWN\nscreen\n");
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].rows[19], full);
  EXPECT_EQ(run.console().rowText(12).find("AN ERROR HAS OCCURRED"), std::string::npos);
}
}  // namespace
