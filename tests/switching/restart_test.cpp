// The finish of a switch: the reset flag bytes and their order, the reset that follows them, or
// the way back to DOS.
#include "switching/restart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/virtual_run.h"

namespace {
using Pokes = std::vector<std::pair<uint32_t, uint8_t>>;

void install(VirtualRun& run, const std::string& restartType) {
  run.setEnvironment("SYSSWAP", "C:\\BOOT");
  run.writeFile("C:\\BOOT\\SYSSWAP.DAT", dosLines({"C", "C:\\BOOT\\", restartType, "N", "N",
                                                   "Stacker Not Present Or Not Found"}));
  run.writeFile("C:\\BOOT\\SYSSWAP.CFG", dosLines({"C:\\BOOT\\WORK", "Work", "Note"}));
  run.writeFile("C:\\BOOT\\WORK.BAT", "rem\r\n");
  run.writeFile("C:\\BOOT\\WORK.SYS", "rem\r\n");
}

// The bytes written to the BIOS reset flag word, in order.
Pokes resetFlagPokes(const VirtualRun& run) {
  Pokes out;
  for (const auto& poke : run.machine().pokes())
    if (poke.first == 0x472 || poke.first == 0x473) out.push_back(poke);
  return out;
}

TEST(Restart, TheFlagsInForceAtTheEndChooseWarmColdOrDos) {
  const Pokes cold = {{0x472, 0x34}, {0x473, 0x13}};
  const Pokes warm = {{0x472, 0x34}, {0x473, 0x12}};
  struct Case {
    const char* restartType;
    const char* script;
    Outcome::Kind kind;
    Pokes pokes;
  };
  const Case cases[] = {
      {"Cold Boot", "key ENTER\n", Outcome::Kind::Restart, cold},
      {"Warm Boot", "key ENTER\n", Outcome::Kind::Restart, warm},
      {"warm boot", "key ENTER\n", Outcome::Kind::Restart, cold},
      {"Warm Boot", "key F1\nkey ENTER\n", Outcome::Kind::Restart, cold},
      {"Cold Boot", "key F1\nkey ENTER\n", Outcome::Kind::Restart, warm},
      // F1 during the final wait still counts.
      {"Cold Boot", "key ENTER\nkey F1\n", Outcome::Kind::Restart, warm},
      {"Cold Boot", "key F2\nkey ENTER\n", Outcome::Kind::Exit, {}},
      // F2 during the final wait ends it at once and leaves to DOS instead.
      {"Cold Boot", "key ENTER\nkey F2\n", Outcome::Kind::Exit, {}},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    install(run, c.restartType);
    const std::string transcript = run.run(c.script);
    const std::string what = std::string(c.restartType) + " / " + c.script;
    EXPECT_EQ(run.outcome().kind, c.kind) << what;
    if (c.kind == Outcome::Kind::Restart)
      EXPECT_EQ(run.outcome().restart,
                c.pokes == warm ? RestartKind::Warm : RestartKind::Cold) << what;
    EXPECT_EQ(resetFlagPokes(run), c.pokes) << what;
    // The buffers are written out after the copies and before the restart, whichever way
    // the program ends; before, the journal as the first copies are made, as the pair is, and
    // its removal (a first switch on this PC).
    EXPECT_EQ(run.machine().diskResets(), 4) << what;
    const size_t flushed = transcript.rfind("diskreset\n");
    EXPECT_LT(transcript.find("command COPY C:\\BOOT\\WORK.SYS"), flushed) << what;
    if (!c.pokes.empty()) EXPECT_LT(flushed, transcript.find("poke 0000:0472")) << what;
  }
}

// The transcript's lines from the first write of the reset flag word on, screens left out.
std::vector<std::string> restartLines(const std::string& transcript) {
  std::vector<std::string> lines;
  const size_t first = std::min(transcript.find("poke 0000:0472"), transcript.size());
  std::istringstream in(transcript.substr(first));
  for (std::string line; std::getline(in, line);)
    if (line != "screen" && line[0] != '|') lines.push_back(line);
  return lines;
}

TEST(Restart, TheWordIsWrittenThenTheControllerResetsThePcElseTheJumpFollows) {
  struct Case {
    const char* restartType;
    bool controllerResets;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Cold Boot", true,
       {"poke 0000:0472 34", "poke 0000:0473 13", "cmos 0F 00", "reset controller",
        "restart cold"}},
      {"Warm Boot", true,
       {"poke 0000:0472 34", "poke 0000:0473 12", "cmos 0F 00", "reset controller",
        "restart warm"}},
      {"Cold Boot", false,
       {"poke 0000:0472 34", "poke 0000:0473 13", "cmos 0F 00", "reset controller",
        "reset jump FFFF:0000", "restart cold"}},
      {"Warm Boot", false,
       {"poke 0000:0472 34", "poke 0000:0473 12", "cmos 0F 00", "reset controller",
        "reset jump FFFF:0000", "restart warm"}},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    install(run, c.restartType);
    run.setControllerResets(c.controllerResets);
    EXPECT_EQ(restartLines(run.run("key ENTER\n")), c.lines)
        << c.restartType << (c.controllerResets ? "" : ", no controller reset");
  }
}

TEST(Restart, TheWayBackToDosAfterASwitchEndsWithCls) {
  VirtualRun run;
  install(run, "Cold Boot");
  run.run("key F2\nkey ENTER\n");
  EXPECT_EQ(run.outcome().kind, Outcome::Kind::Exit);
  // Start-up's four, the pair's two (no start-up file was there to back up), CLS.
  ASSERT_EQ(run.commands().size(), 7u);
  EXPECT_EQ(run.commands().back(), "CLS");
}

}  // namespace
