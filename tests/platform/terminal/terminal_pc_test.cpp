// Tests of the terminal console on a pseudo-terminal: frames drawn at the wait and only when
// something changed, keys taken from what is typed, the notice for a small terminal.
#include "platform/terminal/terminal_pc.h"

#include <memory>

#include "pty_fixture.h"

class TerminalConsoleTest : public PtyTest {
 protected:
  void SetUp() override {
    PtyTest::SetUp();
    device = std::make_unique<TerminalDevice>(slave, slave);
    std::string error;
    ASSERT_TRUE(device->takeOver(true, error)) << error;
    sent();
    consolePtr = std::make_unique<TerminalConsole>(*device, input);
  }
  void TearDown() override {
    consolePtr.reset();
    device.reset();
    PtyTest::TearDown();
  }
  std::unique_ptr<TerminalDevice> device;
  TerminalInput input;
  std::unique_ptr<TerminalConsole> consolePtr;
  TerminalConsole& console() { return *consolePtr; }
};

TEST_F(TerminalConsoleTest, DrawsAtTheWaitAndSendsNothingWhileNothingChanges) {
  console().setColours(14, 1);
  console().placeCursor(2, 33);
  console().writeText("SysSWAP!", 8, false);
  EXPECT_EQ(sent(10), "");  // nothing before the wait
  ASSERT_TRUE(console().idle(Wait::Poll));
  const std::string frame = sent();
  EXPECT_TRUE(has(frame, "\x1b[0;93;44mSysSWAP!"));
  ASSERT_TRUE(console().idle(Wait::Poll));
  ASSERT_TRUE(console().idle(Wait::Key));
  EXPECT_EQ(sent(10), "");

  console().beep();
  console().placeCursor(2, 33);
  console().writeText("X", 1, false);
  ASSERT_TRUE(console().idle(Wait::Poll));
  const std::string change = sent();
  EXPECT_TRUE(has(change, "\a"));
  EXPECT_TRUE(has(change, "\x1b[2;33H\x1b[0;93;44mX"));
  EXPECT_FALSE(has(change, "ysSWAP"));
}

TEST_F(TerminalConsoleTest, KeysTypedArriveThroughTheWait) {
  RawKey key;
  EXPECT_FALSE(console().readRawKey(key));
  type("\x1bOP\x1b[B" "7");
  ASSERT_TRUE(console().idle(Wait::Poll));
  const uint8_t expected[][2] = {{0x3B, 0}, {0x50, 0}, {0x08, '7'}};
  for (const auto& e : expected) {
    ASSERT_TRUE(console().readRawKey(key));
    EXPECT_EQ(key.scan, e[0]);
    EXPECT_EQ(key.character, e[1]);
  }
  EXPECT_FALSE(console().readRawKey(key));

  type("\x1b");  // a lone Escape comes out once the wait has seen no more bytes
  const uint32_t start = console().clockMs();
  bool got = false;
  while (!got && console().clockMs() - start < 1000) {
    ASSERT_TRUE(console().idle(Wait::Poll));
    got = console().readRawKey(key);
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(key.character, 0x1B);
}

TEST_F(TerminalConsoleTest, ASmallTerminalShowsTheNoticeUntilItIsLargeEnough) {
  console().writeText("menu", 4, false);
  ASSERT_TRUE(console().idle(Wait::Poll));
  sent();
  resize(60, 20);
  ASSERT_TRUE(console().idle(Wait::Poll));
  const std::string notice = sent();
  EXPECT_TRUE(has(notice, "this one is 60x20"));
  EXPECT_FALSE(has(notice, "menu"));
  ASSERT_TRUE(console().idle(Wait::Poll));
  EXPECT_EQ(sent(10), "");  // the notice stands; it is not sent again and again
  resize(100, 30);
  ASSERT_TRUE(console().idle(Wait::Poll));
  const std::string redraw = sent();
  EXPECT_TRUE(has(redraw, "\x1b[2J"));
  EXPECT_TRUE(has(redraw, "menu"));
}

TEST_F(TerminalConsoleTest, InterpreterOutputLandsOnTheScreen) {
  console().print("1 file(s) copied\r\nA>", 20);
  EXPECT_EQ(console().cell(1, 1).character, '1');
  EXPECT_EQ(console().cell(2, 1).character, 'A');
  EXPECT_EQ(console().cursorRow(), 2);
  EXPECT_EQ(console().cursorColumn(), 3);
  console().clearAll();
  EXPECT_EQ(console().cell(1, 1).character, ' ');
  EXPECT_EQ(console().cursorRow(), 1);
}

TEST_F(TerminalConsoleTest, TheWaitEndsWhenTheTerminalIsGone) {
  close(master);
  master = -1;
  EXPECT_FALSE(console().idle(Wait::Key));
}
