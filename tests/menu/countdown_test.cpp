// The menu that carries on by itself (/T:n): the count on row 25, what stops it, and the end
// that is Escape's when nobody is there.
#include "menu/countdown.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/virtual_run.h"

namespace {
void install(VirtualRun& run) {
  run.setEnvironment("SYSSWAP", "C:\\BOOT");
  run.writeFile("C:\\BOOT\\SYSSWAP.DAT",
                dosLines({"C", "C:\\BOOT\\", "Cold Boot", "N", "N", "Stacker Not Present Or Not Found"}));
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG", dosLines({"C:\\BOOT\\WORK", "Work", "Note"}));
  run.writeFile("C:\\BOOT\\WORK.BAT", "rem work\r\n");
  run.writeFile("C:\\BOOT\\WORK.SYS", "files=30\r\n");
  run.writeFile("C:\\AUTOEXEC.BAT", "rem in force\r\n");
}

std::string row25(const ScreenShot& s) { return s.text(25, 1, 80); }

TEST(Countdown, NobodyThereMeansEscapeWhenTheTimeIsUp) {
  VirtualRun run;
  install(run);
  run.setTimeout(3);
  // The script is used up after the screens: from then on only time passes.
  const auto shots = VirtualRun::screens(run.run("screen\nwait 1\nscreen\nwait 1\nscreen\n"));
  ASSERT_GE(shots.size(), 4u);
  // Counted on the clock, one second a step, however often the loop passes.
  EXPECT_EQ(shots[0].text(25, 19, 44), "Continuing in 3 s - any key stops the count ");
  EXPECT_EQ(shots[0].attribute(25, 19), 0x17);
  EXPECT_EQ(shots[1].text(25, 19, 44), "Continuing in 2 s - any key stops the count ");
  EXPECT_EQ(shots[2].text(25, 19, 44), "Continuing in 1 s - any key stops the count ");
  EXPECT_EQ(run.outcome().kind, Outcome::Kind::Exit);
  EXPECT_EQ(run.commands().back(), "CLS");
  EXPECT_EQ(run.readFile("C:\\AUTOEXEC.BAT"), "rem in force\r\n");
  EXPECT_FALSE(run.fileExists("C:\\BOOT\\AUTOEXEC.SWX"));
}

TEST(Countdown, AnyKeyOrMouseMotionStopsTheCountForGood) {
  struct Case {
    const char* name;
    VirtualMouse::Model mouse;
    const char* input;
  };
  const Case cases[] = {
      {"a trap key", VirtualMouse::Model::None, "key DOWN\n"},
      {"a key the loop reads", VirtualMouse::Model::None, "key X\n"},
      {"mouse motion", VirtualMouse::Model::Present, "mouse motion 3\nwait 0\n"},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    install(run);
    run.setTimeout(2);
    run.setMouse(c.mouse);
    // Well past the count, then a screen: the menu is still there, row 25 blank again.
    const auto shots =
        VirtualRun::screens(run.run(std::string("screen\n") + c.input + "wait 5\nscreen\nkey ESC\n"));
    ASSERT_GE(shots.size(), 2u) << c.name;
    EXPECT_EQ(shots[0].text(25, 19, 13), "Continuing in") << c.name;
    EXPECT_EQ(row25(shots[1]), std::string(80, ' ')) << c.name;
    EXPECT_EQ(shots[1].text(2, 33, 14), "SysSWAP! V.2.1") << c.name;
  }
}

// F3 while the count runs, then Escape: the count's line went before the editor drew over row
// 25, so nothing erases the editor's frame there when the menu comes back.
TEST(Countdown, F3StopsTheCountBeforeTheEditorDrawsRow25) {
  VirtualRun run;
  install(run);
  run.setTimeout(5);
  const auto shots = VirtualRun::screens(run.run("screen\nkey F3\nscreen\nkey ESC\nscreen\nkey ESC\n"));
  ASSERT_GE(shots.size(), 3u);
  EXPECT_EQ(shots[0].text(25, 19, 13), "Continuing in");
  std::string frame = "╚";
  for (int i = 0; i < 78; ++i) frame += "═";
  frame += "╝";
  EXPECT_EQ(row25(shots[1]), frame);
  EXPECT_EQ(shots[2].text(2, 33, 14), "SysSWAP! V.2.1");
  EXPECT_EQ(row25(shots[2]), frame);
}

// With /T:n a start-up failure that would ask the setup questions is shown and counted down
// first: when nobody is there the run ends with it, nothing written; a key brings the dialog,
// and is no answer to its first question.
TEST(Countdown, AStartUpFailureIsCountedDownBeforeTheSetupQuestions) {
  const std::string failure = "C:\\BOOT\\SYSSWAP.DAT cannot be read: File not found";
  {
    VirtualRun run;
    install(run);
    std::remove(run.hostPath("C:\\BOOT\\SYSSWAP.DAT").c_str());
    run.setTimeout(2);
    const auto shots = VirtualRun::screens(run.run("screen\n"));
    ASSERT_GE(shots.size(), 1u);
    EXPECT_EQ(shots[0].text(1, 1, static_cast<int>(failure.size())), failure);
    EXPECT_EQ(shots[0].text(25, 19, 13), "Continuing in");
    EXPECT_EQ(std::string(run.outcome().message.c_str()), "SysSWAP! ended: " + failure);
    EXPECT_FALSE(run.fileExists("C:\\BOOT\\SYSSWAP.DAT"));
    EXPECT_EQ(run.transcript().find("What is your Boot Drive"), std::string::npos);
  }
  {
    VirtualRun run;
    install(run);
    std::remove(run.hostPath("C:\\BOOT\\SYSSWAP.DAT").c_str());
    run.setTimeout(2);
    const auto shots = VirtualRun::screens(run.run("key X\nscreen\n"));
    ASSERT_GE(shots.size(), 1u);
    EXPECT_EQ(shots[0].text(1, 31, 18), "SysSWAP! Configure");
    EXPECT_EQ(shots[0].text(10, 1, 25), "What is your Boot Drive? ");
    EXPECT_EQ(shots[0].text(10, 26, 1), " ");
  }
}
}  // namespace
