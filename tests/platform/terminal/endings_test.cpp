// Tests of the ending lines: each way out says what happened to the start-up files, and "in
// place" only where the switch verified them.
#include "platform/terminal/endings.h"

#include <gtest/gtest.h>

// Each row fills the three fields of an Outcome and gives the complete line endingLine must return
// for it, so any change of wording has to be made in this table too.
TEST(Endings, EachEndingSaysWhatHappenedToTheStartUpFiles) {
  using Kind = Outcome::Kind;
  using Files = Outcome::Files;
  const struct {
    Kind kind;
    // The line names the restart kind in the Restart rows only; the Exit and InputEnded rows carry
    // Cold as a filler, and their lines mention no restart.
    RestartKind restart;
    // PutBack and Uncertain are tried with Exit alone, and the table has no row for them under
    // Restart or InputEnded.
    Files files;
    const char* line;
  } cases[] = {
      {Kind::Restart, RestartKind::Cold, Files::Switched,
       "SysSWAP! asked the PC for a cold restart; the new start-up files are in place."},
      {Kind::Restart, RestartKind::Warm, Files::Switched,
       "SysSWAP! asked the PC for a warm restart; the new start-up files are in place."},
      {Kind::Restart, RestartKind::Cold, Files::Untouched,
       "SysSWAP! asked the PC for a cold restart; the start-up files were not changed."},
      {Kind::Exit, RestartKind::Cold, Files::Untouched,
       "SysSWAP! ended; the start-up files were not changed."},
      {Kind::Exit, RestartKind::Cold, Files::Switched,
       "SysSWAP! ended; the new start-up files are in place for the next start."},
      {Kind::Exit, RestartKind::Cold, Files::PutBack,
       "SysSWAP! ended; a switch failed and the previous start-up files were put back."},
      {Kind::Exit, RestartKind::Cold, Files::Uncertain,
       "SysSWAP! ended; a switch failed and some start-up files may not be as before: copy them "
       "back by hand from the backups its screen named."},
      {Kind::InputEnded, RestartKind::Cold, Files::Untouched,
       "sysswap: the terminal went away; the start-up files were not changed."},
      {Kind::InputEnded, RestartKind::Cold, Files::Switched,
       "sysswap: the terminal went away; the new start-up files are in place for the next start."},
  };
  for (const auto& c : cases) {
    Outcome outcome;
    outcome.kind = c.kind;
    outcome.restart = c.restart;
    outcome.files = c.files;
    // EXPECT rather than ASSERT, so one wrong line does not hide the rows after it.
    EXPECT_EQ(endingLine(outcome), c.line);
  }
}
