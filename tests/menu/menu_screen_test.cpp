// The menu screen as it is first drawn, checked on the virtual PC's screen.
#include "menu/menu_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/virtual_run.h"

namespace {
struct Span {
  int from, to;  // columns, inclusive
  int attribute;
};

// A row of attributes as the transcript shows it: 7 on 1 wherever no span says otherwise.
std::string attributes(const std::vector<Span>& spans) {
  int cells[81];
  for (int& c : cells) c = 0x17;
  for (const Span& s : spans)
    for (int c = s.from; c <= s.to; ++c) cells[c] = s.attribute;
  std::string out;
  for (int c = 1; c <= 80; ++c) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", cells[c]);
    out += hex;
  }
  return out;
}

// `text` at `column` of an otherwise blank row (ASCII texts only).
std::string textRow(int column, const std::string& text) {
  std::string row(80, ' ');
  row.replace(column - 1, text.size(), text);
  return row;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string settings(const std::string& stackerInstalled, const std::string& restartType) {
  return dosLines({"C", "C:\\BOOT\\", restartType, stackerInstalled, "N",
                   "Stacker Not Present Or Not Found"});
}

// The screen the menu shows when the input loop first waits.
ScreenShot firstScreen(VirtualRun& run, const std::string& menu,
                       const std::string& stackerInstalled = "N",
                       const std::string& restartType = "Cold Boot") {
  run.setEnvironment("SYSSWAP", "C:\\BOOT");
  run.writeFile("C:\\BOOT\\SYSSWAP.DAT", settings(stackerInstalled, restartType));
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG", menu);
  const auto shots = VirtualRun::screens(run.run("screen\n"));
  EXPECT_FALSE(shots.empty());
  return shots.empty() ? ScreenShot{} : shots.front();
}

TEST(MenuScreen, TwoEntriesRowByRow) {
  VirtualRun run;
  const ScreenShot s = firstScreen(
      run, dosLines({"C:\\BOOT\\WORK", "Office network and printer",
                     "Loads the network drivers; about 540 KB free", "C:\\BOOT\\GAMES",
                     "Games: sound card and mouse", "No network; EMS memory for games"}));
  ASSERT_EQ(s.rows.size(), 25u);
  EXPECT_EQ(s.rows[1], textRow(33, "SysSWAP! V.2.1"));
  EXPECT_EQ(s.attributes[1], attributes({{33, 46, 0x1E}}));
  EXPECT_EQ(s.rows[3], std::string(80, ' '));  // no menu-file error
  EXPECT_EQ(s.rows[4], std::string(80, ' '));  // no Stacker wait line
  EXPECT_EQ(s.rows[6], std::string(15, ' ') + "╔" + repeat("═", 47) + "╗" + std::string(16, ' '));
  EXPECT_EQ(s.attributes[6], attributes({{16, 64, 0x30}}));

  // Row 8: border, number field, the highlight only as wide as the title, border, shadow.
  EXPECT_EQ(s.rows[7], std::string(15, ' ') + "║" + "    1 . Office network and printer" +
                           std::string(13, ' ') + "║" + std::string(16, ' '));
  EXPECT_EQ(s.attributes[7], attributes({{16, 64, 0x30}, {20, 24, 0x31}, {25, 50, 0x1E},
                                         {65, 66, 0x07}}));
  // Row 9: a list row drawn as stored, not padded: cyan after the title.
  EXPECT_EQ(s.text(9, 20, 32), " 2 . Games: sound card and mouse");
  EXPECT_EQ(s.attributes[8], attributes({{16, 64, 0x30}, {20, 51, 0x31}, {65, 66, 0x07}}));
  EXPECT_EQ(s.attributes[9], attributes({{16, 64, 0x30}, {65, 66, 0x07}}));  // empty box row
  EXPECT_EQ(s.rows[15], std::string(15, ' ') + "╚" + repeat("═", 47) + "╝" + std::string(16, ' '));
  EXPECT_EQ(s.attributes[15], attributes({{16, 64, 0x30}, {65, 66, 0x07}}));
  EXPECT_EQ(s.attributes[16], attributes({{18, 66, 0x07}}));

  EXPECT_EQ(s.rows[18], textRow(1, "CONFIGURATION NOTE:"));
  EXPECT_EQ(s.rows[19], textRow(1, "Loads the network drivers; about 540 KB free"));
  EXPECT_EQ(s.attributes[19], attributes({{1, 80, 0x71}}));
  EXPECT_EQ(s.rows[20], std::string(80, ' '));
  EXPECT_EQ(s.rows[21], textRow(19, "<<<<<< PRESS THE ESCAPE KEY TO ABORT >>>>>>"));
  EXPECT_EQ(s.attributes[21], attributes({{19, 61, 0x97}}));
  EXPECT_EQ(s.rows[22],
            textRow(7, "Use Arrows or Mouse to Browse, ENTER or Left Mouse Button to Select "));
  EXPECT_EQ(s.attributes[22], attributes({{7, 74, 0x1F}}));
  EXPECT_EQ(s.rows[23], " [F1] Cold Boot            [F2] Copy Files, Reboot          [F3] Change Setup   ");
  EXPECT_EQ(s.attributes[23],
            attributes({{1, 80, 0x71}, {2, 5, 0x70}, {28, 31, 0x70}, {61, 64, 0x70}}));
}

TEST(MenuScreen, EmptyMenuShowsNoHighlightAndABlankNoteBar) {
  VirtualRun run;
  const ScreenShot s = firstScreen(run, "");
  ASSERT_EQ(s.rows.size(), 25u);
  EXPECT_EQ(s.attributes[7], attributes({{16, 64, 0x30}, {65, 66, 0x07}}));
  EXPECT_EQ(s.rows[19], std::string(80, ' '));
  EXPECT_EQ(s.attributes[19], attributes({{1, 80, 0x71}}));
}

TEST(MenuScreen, LongTitlesAndNotesAreCutNineEntriesShowEightAndTheFileErrorShows) {
  std::vector<std::string> lines;
  const std::string longTitle = "Title of forty characters, all in one go";  // 40
  const std::string longNote = repeat("0123456789", 9);                         // 90
  for (int i = 1; i <= 9; ++i) {
    lines.push_back("E" + std::to_string(i));
    lines.push_back(i == 1 ? longTitle : "Entry " + std::to_string(i));
    lines.push_back(i == 1 ? longNote : "");
  }
  lines.push_back("one line too many");
  VirtualRun run;
  // Lower-case "y" is not "Y": no wait line, no Stacker detection.
  const ScreenShot s = firstScreen(run, dosLines(lines), "y");
  ASSERT_EQ(s.rows.size(), 25u);
  EXPECT_EQ(s.rows[3],
            textRow(2, "Error in SysSWAP.CFG.  Check the number of lines and extra carriage returns."));
  EXPECT_EQ(s.attributes[3], attributes({{2, 77, 0x74}}));
  EXPECT_EQ(s.rows[4], std::string(80, ' '));
  EXPECT_EQ(s.text(8, 25, 33), longTitle.substr(0, 32) + " ");
  EXPECT_EQ(s.attributes[7], attributes({{16, 64, 0x30}, {20, 24, 0x31}, {25, 56, 0x1E},
                                         {65, 66, 0x07}}));
  EXPECT_EQ(s.text(15, 20, 12), " 8 . Entry 8");
  EXPECT_EQ(s.rows[16].find("Entry 9"), std::string::npos);
  EXPECT_EQ(s.rows[19], longNote.substr(0, 80));
  EXPECT_EQ(s.rows[20], std::string(80, ' '));  // the rest of the note is not shown
}

TEST(MenuScreen, TheLongestTitleLineIsShownCutAt32ColumnsBeforeAndAfterAMove) {
  const std::string title = repeat("0123456789abcdef", 16).substr(0, 255);
  VirtualRun run;
  run.setEnvironment("SYSSWAP", "C:\\BOOT");
  run.writeFile("C:\\BOOT\\SYSSWAP.DAT", settings("N", "Cold Boot"));
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG", dosLines({"E1", title, "", "E2", title, ""}));
  const auto shots = VirtualRun::screens(run.run("screen\nkey DOWN\nscreen\n"));
  ASSERT_GE(shots.size(), 2u);
  for (int shot = 0; shot < 2; ++shot) {
    EXPECT_EQ(shots[shot].text(8, 25, 33), title.substr(0, 32) + " ") << shot;
    EXPECT_EQ(shots[shot].text(9, 25, 33), title.substr(0, 32) + " ") << shot;
  }
  EXPECT_EQ(shots[1].attribute(9, 56), 0x1E);  // the highlight on entry 2, 32 columns wide
  EXPECT_EQ(shots[1].attribute(9, 57), 0x30);
}

TEST(MenuScreen, LegendShowsTheStoredRestartTypeAsItStands) {
  VirtualRun run;
  const ScreenShot s = firstScreen(run, "", "N", "Quick");
  ASSERT_EQ(s.rows.size(), 25u);
  EXPECT_EQ(s.text(24, 6, 6), " Quick");
}

// However long the stored restart type, the legend stays on row 24 short of column 80: nothing
// wraps onto row 25 or scrolls the screen.
TEST(MenuScreen, ALongRestartTypeIsCutBeforeTheLastColumnOfTheLegend) {
  for (unsigned length : {73u, 74u, 75u, 200u}) {
    VirtualRun run;
    const std::string restartType(length, 'R');
    const ScreenShot s = firstScreen(run, dosLines({"C:\\BOOT\\WORK", "Work", "Note"}), "N", restartType);
    ASSERT_EQ(s.rows.size(), 25u) << length;
    EXPECT_EQ(s.rows[1], textRow(33, "SysSWAP! V.2.1")) << length;  // no scrolling
    EXPECT_EQ(s.rows[24], std::string(80, ' ')) << length;           // row 25 untouched
    // The later legend items overwrite the slot where they stand; the slot itself ends at 79.
    EXPECT_EQ(s.text(24, 78, 3), "RR ") << length;
    EXPECT_EQ(s.attribute(24, 80), 0x71) << length;
  }
}
}  // namespace
