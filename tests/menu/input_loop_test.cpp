// The input loop: which entry Enter, the digits and the mouse choose, and how the user leaves.
#include "menu/input_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/virtual_run.h"

namespace {
std::string keys(const std::string& name, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += "key " + name + "\n";
  return out;
}

// A menu of entries C:\BOOT\E1 .. En, each with both files of its pair.
void install(VirtualRun& run, int entries) {
  run.setEnvironment("SYSSWAP", "C:\\BOOT");
  run.writeFile("C:\\BOOT\\SYSSWAP.DAT", dosLines({"C", "C:\\BOOT\\", "Cold Boot", "N", "N",
                                                   "Stacker Not Present Or Not Found"}));
  std::vector<std::string> lines;
  for (int i = 1; i <= entries; ++i) {
    const std::string base = "C:\\BOOT\\E" + std::to_string(i);
    lines.insert(lines.end(), {base, "Entry " + std::to_string(i), ""});
    run.writeFile(base + ".BAT", "rem batch " + std::to_string(i) + "\r\n");
    run.writeFile(base + ".SYS", "rem config " + std::to_string(i) + "\r\n");
  }
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG", dosLines(lines));
}

// The number of the entry the switch installed, 0 when no switch ran.
int chosenEntry(const VirtualRun& run) {
  const std::string prefix = "COPY C:\\BOOT\\E";
  for (const std::string& c : run.commands())
    if (c.rfind(prefix, 0) == 0) return std::stoi(c.substr(prefix.size()));
  return 0;
}

int chosenBy(int entries, const std::string& script, VirtualMouse::Model mouse = VirtualMouse::Model::None) {
  VirtualRun run;
  run.setMouse(mouse);
  install(run, entries);
  run.run(script);
  return chosenEntry(run);
}

TEST(InputLoop, DigitsChooseOnlyWithinTheirRule) {
  struct Case {
    int entries, current;
    const char* key;
    int chosen;  // 0: nothing happens
  };
  const Case cases[] = {
      {5, 1, "1", 1}, {5, 1, "5", 5}, {5, 3, "2", 2}, {5, 1, "6", 0}, {5, 1, "9", 0},
      {5, 1, "0", 0}, {8, 1, "8", 8}, {8, 1, "9", 0},
      // More than 8 entries: only while entry 8 to 16 is highlighted, from the window's first on.
      {20, 1, "1", 0}, {20, 3, "9", 0}, {20, 7, "9", 0}, {20, 8, "1", 1}, {20, 8, "9", 9},
      {20, 12, "5", 5}, {20, 12, "4", 0}, {20, 16, "9", 9}, {20, 16, "8", 0}, {20, 17, "9", 0},
      // Other keys are ignored.
      {5, 1, "a", 0}, {5, 1, "TAB", 0}, {5, 1, "BACKSPACE", 0}, {5, 1, "HOME", 0},
      {5, 1, "LEFT", 0}, {5, 1, "PGDN", 0}, {5, 1, "F5", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chosenBy(c.entries, keys("DOWN", c.current - 1) + "key " + c.key + "\n"), c.chosen)
        << c.entries << " entries, entry " << c.current << ", key " << c.key;
}

TEST(InputLoop, EnterChoosesTheHighlightedEntryAndNothingOnAnEmptyMenu) {
  EXPECT_EQ(chosenBy(3, "key ENTER\n"), 1);
  EXPECT_EQ(chosenBy(3, "key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n"), 3);
  EXPECT_EQ(chosenBy(3, "key DOWN\nkey UP\nkey UP\nkey ENTER\n"), 1);

  VirtualRun run;
  install(run, 0);
  const std::string transcript = run.run("key ENTER\nkey 1\nkey DOWN\nkey ENTER\n");
  EXPECT_EQ(run.outcome().kind, Outcome::Kind::InputEnded);
  EXPECT_EQ(run.commands().size(), 4u);  // start-up's own
  EXPECT_EQ(transcript.find("beep"), std::string::npos);  // not even a refused switch
}

TEST(InputLoop, MouseMotionMovesOnePastTwentyCountsEitherWay) {
  struct Case {
    const char* script;
    int chosen;
  };
  const Case cases[] = {
      {"mouse motion 20\nkey ENTER\n", 1},
      {"mouse motion 21\nkey ENTER\n", 2},
      {"mouse motion 300\nkey ENTER\n", 2},
      {"mouse motion 15\nwait 0\nmouse motion 6\nkey ENTER\n", 2},  // summed over the polls
      {"key DOWN\nmouse motion -20\nkey ENTER\n", 2},
      {"key DOWN\nmouse motion -21\nkey ENTER\n", 1},
      // A move clears the total: the motion before it does not count towards the next one.
      {"mouse motion 15\nwait 0\nkey DOWN\nmouse motion 6\nkey ENTER\n", 2},
      // A sum past the 16-bit range stops at its end instead of turning to the other way.
      {"mouse motion 15\nwait 0\nmouse motion 32767\nkey ENTER\n", 2},
      {"key DOWN\nmouse motion -15\nwait 0\nmouse motion -32768\nkey ENTER\n", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chosenBy(3, c.script, VirtualMouse::Model::Present), c.chosen) << c.script;
}

TEST(InputLoop, WithoutADriverTheMouseIsNeverPolled) {
  EXPECT_EQ(chosenBy(3, "mouse motion 300\nkey ENTER\n", VirtualMouse::Model::NoReset), 1);
  VirtualRun run;
  install(run, 3);
  run.run("mouse buttons 2\nwait 1\n");
  EXPECT_EQ(run.outcome().kind, Outcome::Kind::InputEnded);
}

TEST(InputLoop, LeftButtonBootsTheEntryHighlightedAfterItsOneSecondWait) {
  VirtualRun run;
  run.setMouse(VirtualMouse::Model::Present);
  install(run, 3);
  // The Down key arrives during the wait that follows the message.
  const auto shots = VirtualRun::screens(
      run.run("mouse buttons 1\nwait 0\nscreen\nmouse buttons 0\nkey DOWN\n"));
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(22, 1, 13), "Booting on 1 ");
  EXPECT_EQ(chosenEntry(run), 2);
}

// A held left button on an entry whose pair is refused: one refusal per press, not one a second.
TEST(InputLoop, AHeldLeftButtonActsOncePerPress) {
  VirtualRun run;
  run.setMouse(VirtualMouse::Model::Present);
  install(run, 2);
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG", dosLines({"C:\\BOOT\\NONE", "Missing pair", "", "C:\\BOOT\\E2",
                                                   "Entry 2", ""}));
  const std::string held = "mouse buttons 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\n";
  const std::string transcript = run.run(held + "mouse buttons 0\nwait 1\n" + held + "screen\nkey ESC\n");
  int refusals = 0;
  for (size_t at = 0; (at = transcript.find("\nbeep\n", at)) != std::string::npos; ++at) ++refusals;
  EXPECT_EQ(refusals, 2);  // the beep of the mouse detection opens the transcript
  const auto shots = VirtualRun::screens(transcript);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].text(21, 1, 26), "C:\\BOOT\\NONE.BAT not found");
  EXPECT_EQ(chosenEntry(run), 0);
}

TEST(InputLoop, ButtonsOnAnEmptyMenuOrBothTogetherDoNothing) {
  for (int entries : {0, 3}) {
    VirtualRun run;
    run.setMouse(VirtualMouse::Model::Present);
    install(run, entries);
    run.run(entries == 0 ? "mouse buttons 1\nwait 2\n" : "mouse buttons 3\nwait 2\n");
    EXPECT_EQ(run.outcome().kind, Outcome::Kind::InputEnded) << entries;
    EXPECT_EQ(run.commands().size(), 4u) << entries;
    EXPECT_EQ(run.console().rowText(22).find("Booting on"), std::string::npos) << entries;
  }
}

TEST(InputLoop, EscapeAndTheRightButtonLeaveWithoutASwitch) {
  for (const char* script : {"key ESC\n", "mouse buttons 2\n"}) {
    VirtualRun run;
    run.setMouse(VirtualMouse::Model::Present);
    install(run, 3);
    const std::string transcript = run.run(script);
    EXPECT_EQ(run.outcome().kind, Outcome::Kind::Exit) << script;
    ASSERT_EQ(run.commands().size(), 5u) << script;
    EXPECT_EQ(run.commands().back(), "CLS") << script;
    EXPECT_EQ(transcript.find("diskreset"), std::string::npos) << script;
  }
}

TEST(InputLoop, KeypadArrowsAreTrappedInAnyLockStateAndCursorArrowsOnlyWithNoneOn) {
  struct Case {
    const char* script;
    int chosen;
  };
  const Case cases[] = {
      // Num Lock on: the keypad 2 still moves instead of choosing entry 2.
      {"flags 20\nkey KPDOWN\nkey KPDOWN\nkey ENTER\n", 3},
      // Caps Lock on: the cursor-block Down reaches the loop and is ignored.
      {"flags 40\nkey DOWN\nkey ENTER\n", 1},
      // The menu drawn again after F3 switches the locks off again.
      {"flags 40\nkey F3\nkey ESC\nkey DOWN\nkey ENTER\n", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(chosenBy(5, c.script), c.chosen) << c.script;
}
}  // namespace
