// The headless runner's scripts: what each line means, which lines are refused (and that the
// error names the line), and when an event bound to a command line takes effect.
#include "platform/virtual/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/virtual_run.h"

namespace {
TEST(Script, EachLineGivesItsEvent) {
  const struct {
    const char* line;
    ScriptEvent::Kind kind;
    std::string name;
    int value;
    int duringCommand;
  } cases[] = {
      {"key ENTER", ScriptEvent::Kind::Key, "ENTER", 0, 0},
      {"key x", ScriptEvent::Kind::Key, "x", 0, 0},
      {"key  ", ScriptEvent::Kind::Key, " ", 0, 0},  // the blank key
      {"  key F3  ", ScriptEvent::Kind::Key, "F3", 0, 0},
      {"line  a, b ", ScriptEvent::Kind::Line, " a, b ", 0, 0},
      {"line", ScriptEvent::Kind::Line, "", 0, 0},
      {"flags 20", ScriptEvent::Kind::Flags, "", 0x20, 0},
      {"mouse buttons 1", ScriptEvent::Kind::MouseButtons, "", 1, 0},
      {"mouse motion -21", ScriptEvent::Kind::MouseMotion, "", -21, 0},
      {"wait 2", ScriptEvent::Kind::Wait, "", 2, 0},
      {"screen", ScriptEvent::Kind::Screen, "", 0, 0},
      {"during-command 5 key DOWN", ScriptEvent::Kind::Key, "DOWN", 0, 5},
      {"during-command 1 line c:\\boot", ScriptEvent::Kind::Line, "c:\\boot", 0, 1},
      {"during-command 12 screen", ScriptEvent::Kind::Screen, "", 0, 12},
  };
  for (const auto& c : cases) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(parseScript(std::string(c.line) + "\r\n", events, error)) << c.line << ": " << error;
    ASSERT_EQ(events.size(), 1u) << c.line;
    EXPECT_EQ(events[0].kind, c.kind) << c.line;
    EXPECT_EQ(events[0].name, c.name) << c.line;
    EXPECT_EQ(events[0].value, c.value) << c.line;
    EXPECT_EQ(events[0].duringCommand, c.duringCommand) << c.line;
  }
}

TEST(Script, ABadLineIsRefusedByItsNumber) {
  const char* const bad[] = {
      "key",           "key ENTR",         "key ab",           "key ENTER ESC",
      "line a\rb",     "line a\bb",        "line \x1B",        "flags",
      "flags 2G",      "mouse buttons",    "mouse motion x",   "mouse wheel 1",
      "wait -1",       "wait 1 2",         "screen now",       "during-command key DOWN",
      "during-command 0 key DOWN", "during-command 2", "during-command 2 during-command 3 screen",
      "during-command 2 key NONE", "press ENTER",
  };
  std::vector<std::string> lines(std::begin(bad), std::end(bad));
  lines.push_back(std::string("wait 1") + '\0' + "5");  // a number does not end at a 00h byte
  for (const std::string& line : lines) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(parseScript("# first\n\nkey ENTER\n" + line + "\nkey ESC\n", events, error)) << line;
    EXPECT_EQ(error.rfind("script line 4: ", 0), 0u) << line << ": " << error;
  }
}

// A two-entry menu and a Stacker stand-in: the report command is the fifth command of the run.
struct TwoEntries {
  TwoEntries() {
    pc.setEnvironment("SYSSWAP", "C:\\BOOT");
    pc.writeFile("C:\\BOOT\\SYSSWAP.DAT",
                 dosLines({"C", "C:\\BOOT\\", "Cold Boot", "Y", "N", "C:\\STACKER\\"}));
    pc.writeFile("C:\\BOOT\\SYSSWAP.CFG",
                 dosLines({"C:\\BOOT\\WORK", "Work", "Note one", "C:\\BOOT\\GAMES", "Games", "Note two"}));
    for (const char* name : {"WORK", "GAMES"}) {
      pc.writeFile(std::string("C:\\BOOT\\") + name + ".BAT", std::string("rem ") + name + "\r\n");
      pc.writeFile(std::string("C:\\BOOT\\") + name + ".SYS", std::string("rem ") + name + "\r\n");
    }
    pc.writeExecutable("C:\\STACKER\\STACKER", "#!/bin/sh\necho 'Drive C: was drive C'\n");
  }
  VirtualRun pc;
};

TEST(Script, AnEventBoundToACommandLineHappensWhileItIsGiven) {
  TwoEntries t;
  // The screen bound to the fifth command shows the menu before the report is read; the Down
  // bound to it is served right after that command.
  const std::string transcript =
      t.pc.run("during-command 5 screen\nduring-command 5 key DOWN\nscreen\nkey ESC\n");
  const auto commands = t.pc.commands();
  ASSERT_GE(commands.size(), 5u);
  EXPECT_EQ(commands[4], "C:\\STACKER\\STACKER>C:\\BOOT\\STACKER.SWX");
  const size_t fifth = transcript.find("command C:\\STACKER\\STACKER>");
  const size_t during = transcript.find("screen\n", fifth);
  const size_t deletion = transcript.find("command DEL STACKER.SWX");
  EXPECT_LT(fifth, during);
  EXPECT_LT(during, deletion);
  const auto shots = VirtualRun::screens(transcript);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_EQ(shots[0].text(5, 28, 28), "    One moment please...    ");
  EXPECT_EQ(shots[0].text(20, 1, 8), "Note one");
  EXPECT_EQ(shots[1].text(20, 1, 8), "Note two");
}

TEST(Script, TheBlankKeyTypesABlank) {
  TwoEntries t;
  t.pc.writeFile("C:\\BOOT\\SYSSWAP.DAT", "");  // the first-run dialog asks
  t.pc.run("key a\nkey  \nkey b\nkey ENTER\nscreen\n");
  const auto shots = VirtualRun::screens(t.pc.transcript());
  ASSERT_GE(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(10, 1, 28), "What is your Boot Drive? a b");
}
}  // namespace
