// Tests of what terminfo tells about a terminal: colours only where the entry has them, line
// drawing, the modes there are to switch, and a refusal where the cursor cannot be placed.
#include "platform/terminal/terminal_profile.h"

#include <gtest/gtest.h>

#include "terminal_profiles.h"

TEST(TerminalProfile, TakesWhatTheEntryOffers) {
  const struct {
    const char* term;
    int colours;
    bool alternateScreen, lineDrawing, mouse;
  } cases[] = {
      {"xterm-256color", 16, true, true, true}, {"tmux-256color", 16, true, true, true},
      {"screen", 8, true, true, true},          {"linux", 8, false, true, true},
      {"vt100", 0, false, true, false},         {"vt52", 0, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const TerminalProfile p = profileOf(c.term);
    EXPECT_EQ(p.colours, c.colours);
    EXPECT_EQ(!p.alternateScreenOn.empty(), c.alternateScreen);
    EXPECT_EQ(!p.lineDrawingChars.empty(), c.lineDrawing);
    EXPECT_EQ(p.mouseReports, c.mouse);
    EXPECT_EQ(p.cursorAddress.find("$<"), std::string::npos);  // no padding left
  }
  const TerminalProfile xterm = profileOf("xterm-256color");
  EXPECT_EQ(xterm.cursorTo(25, 1), "\x1b[25;1H");
  EXPECT_EQ(xterm.foreground(14), "\x1b[96m");
  EXPECT_EQ(xterm.background(4), "\x1b[44m");
  EXPECT_EQ(xterm.lineDrawing('q'), 'q');
  EXPECT_EQ(xterm.lineDrawing('Q'), 0);
  EXPECT_EQ(profileOf("vt52").cursorTo(1, 1), "\x1bY  ");  // not every terminal is ECMA-48
}

TEST(TerminalProfile, RefusesATerminalThatCannotPlaceTheCursorOrIsNotKnown) {
  const struct {
    const char* term;
    const char* reason;
  } cases[] = {
      {"dumb", "cannot place the cursor"},
      {"no-such-terminal", "not in the terminfo database"},
      {"", "TERM is not set"},
      {nullptr, "TERM is not set"},
  };
  for (const auto& c : cases) {
    TerminalProfile profile;
    std::string error;
    EXPECT_FALSE(loadTerminalProfile(c.term, 1, true, profile, error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}
