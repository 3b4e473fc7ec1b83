// Tests of the terminal console on a pseudo-terminal: frames drawn only when something changed,
// waits that end on input, a delay or a signal only, keys taken from what is typed, the notice
// for a small terminal that lets no input through, the stty keys, stop and continue.
#include "platform/terminal/terminal_pc.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <memory>
#include <thread>

#include "platform/terminal/endings.h"
#include "pty_fixture.h"
#include "terminal_profiles.h"

class TerminalConsoleTest : public PtyTest {
 protected:
  void SetUp() override {
    PtyTest::SetUp();
    profile = profileOf("xterm-256color");
    device = std::make_unique<TerminalDevice>(slave, slave, profile);
    device->setSignalNote(kSignalNoteBeforeSwitch);
    std::string error;
    ASSERT_TRUE(device->takeOver(true, error)) << error;
    sent();
    consolePtr = std::make_unique<TerminalConsole>(*device, input, profile);
  }
  void TearDown() override {
    consolePtr.reset();
    device.reset();
    PtyTest::TearDown();
  }
  TerminalConsole& console() { return *consolePtr; }
  // Waits (idle) until a key comes, at most `rounds` waits.
  bool waitForKey(RawKey& key, int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
      if (console().readRawKey(key)) return true;
      if (!console().idle(Wait::Poll)) return false;
    }
    return console().readRawKey(key);
  }
  // A resize as the kernel makes it: the new size, then SIGWINCH.
  void resizeTo(int columns, int rows) {
    resize(columns, rows);
    kill(getpid(), SIGWINCH);
  }
  // Runs `body` in a child process (its own process group, so that it can be stopped) and
  // returns its pid once the child has the terminal.
  template <class Body>
  pid_t inChild(Body body) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      setpgid(0, 0);
      device->resume();  // a child before may have given the terminal back
      if (write(ready[1], "r", 1) != 1) _exit(100);
      body();
      _exit(7);
    }
    char byte = 0;
    if (read(ready[0], &byte, 1) != 1) ADD_FAILURE() << "the child did not start";
    close(ready[0]);
    close(ready[1]);
    return child;
  }
  void typeSoon(const std::string& bytes) {
    std::thread([this, bytes] {
      usleep(150 * 1000);
      type(bytes);
    }).detach();
  }

  TerminalProfile profile;
  std::unique_ptr<TerminalDevice> device;
  TerminalInput input;
  std::unique_ptr<TerminalConsole> consolePtr;
};

TEST_F(TerminalConsoleTest, DrawsWhenPresentedAndSendsNothingWhileNothingChanges) {
  console().setColours(14, 1);
  console().placeCursor(2, 33);
  console().writeText("SysSWAP!", 8, false);
  EXPECT_EQ(sent(10), "");  // nothing before the frame
  console().present();
  EXPECT_TRUE(has(sent(), "\x1b[93;44mSysSWAP!"));
  console().present();
  EXPECT_EQ(sent(10), "");

  console().beep();
  console().placeCursor(2, 33);
  console().writeText("X", 1, false);
  type("k");
  ASSERT_TRUE(console().idle(Wait::Poll));  // a wait draws first
  const std::string change = sent();
  EXPECT_TRUE(has(change, "\a"));
  EXPECT_TRUE(has(change, "\x1b[2;33H\x1b[93;44mX")) << change;
  EXPECT_FALSE(has(change, "ysSWAP")) << change;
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
}

TEST_F(TerminalConsoleTest, AWaitLastsUntilSomethingComes) {
  RawKey key;
  typeSoon("q");
  const uint32_t start = console().clockMs();
  ASSERT_TRUE(console().idle(Wait::Poll));  // one wait, ended by the key
  ASSERT_TRUE(console().readRawKey(key));
  EXPECT_EQ(key.character, 'q');
  EXPECT_GE(console().clockMs() - start, 100u);

  // A lone Escape: the first wait ends with its byte, the second when its delay is over.
  type("\x1b");
  ASSERT_TRUE(console().idle(Wait::Poll));
  EXPECT_FALSE(console().readRawKey(key));
  ASSERT_TRUE(console().idle(Wait::Poll));
  ASSERT_TRUE(console().readRawKey(key));
  EXPECT_EQ(key.character, 0x1B);

  // A pause comes back to look at the clock without any input.
  ASSERT_TRUE(console().idle(Wait::Pause));
  EXPECT_FALSE(console().readRawKey(key));
}

TEST_F(TerminalConsoleTest, ASmallTerminalShowsTheNoticeAndLetsNoInputThrough) {
  TerminalMouse mouse(input, true);
  console().writeText("menu", 4, false);
  console().present();
  sent();
  resizeTo(60, 20);
  type("\x1b[B\x1b[B\r3\x1b[<0;10;5M");  // Down Down Enter, a digit, a press of the left button
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(console().idle(Wait::Poll));
  const std::string notice = sent();
  EXPECT_TRUE(has(notice, "this one is 60x20"));
  EXPECT_FALSE(has(notice, "menu"));
  RawKey key;
  EXPECT_FALSE(console().readRawKey(key));
  EXPECT_EQ(mouse.mouseButtons(), 0);
  console().present();
  EXPECT_EQ(sent(10), "");  // the notice stands; it is not sent again and again

  type("\x1b[<0;10;5m");  // the button let go, the terminal made large again
  resizeTo(100, 30);
  ASSERT_TRUE(console().idle(Wait::Poll));
  const std::string redraw = sent();
  EXPECT_TRUE(has(redraw, "\x1b[H\x1b[2J"));
  EXPECT_TRUE(has(redraw, "menu"));
  EXPECT_FALSE(console().readRawKey(key));  // what was typed under the notice is gone
  type("x");
  ASSERT_TRUE(waitForKey(key));
  EXPECT_EQ(key.character, 'x');
}

// 80x24, the size most terminals start with, and one too narrow but tall: each asked once to
// grow to at least 80x25 (xterm's request), the notice naming both sizes.
TEST_F(TerminalConsoleTest, ASmallTerminalIsAskedToGrowOnce) {
  const struct {
    int columns, rows;
    const char* request;
    const char* size;
  } cases[] = {{80, 24, "\x1b[8;25;80t", "this one is 80x24"},
               {70, 40, "\x1b[8;40;80t", "this one is 70x40"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    resize(c.columns, c.rows);
    TerminalConsole small(*device, input, profile);
    small.present();
    const std::string first = sent();
    EXPECT_TRUE(has(first, c.request)) << first;
    EXPECT_TRUE(has(first, "of at least 80x25;"));
    EXPECT_TRUE(has(first, c.size));
    resizeTo(c.columns, c.rows - 1);
    ASSERT_TRUE(small.idle(Wait::Pause));
    EXPECT_FALSE(has(sent(), "\x1b[8;")) << "asked again";
  }
}

TEST_F(TerminalConsoleTest, OutputThatDidNotGetThroughIsDrawnAgain) {
  console().writeText("first", 5, false);
  console().present();
  sent();
  const int terminal = dup(slave);
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  dup2(full, slave);  // every write fails, as on a terminal that refuses output
  console().placeCursor(5, 1);
  console().writeText("second", 6, false);
  console().present();
  dup2(terminal, slave);
  close(full);
  close(terminal);
  console().present();
  const std::string again = sent();
  EXPECT_TRUE(has(again, "first"));  // all of it, not only what changed since
  EXPECT_TRUE(has(again, "second"));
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

TEST_F(TerminalConsoleTest, CtrlCEndsTheProgramUnlessStopsAreHeld) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "not held");
    const pid_t child = inChild([&] {
      TerminalMachine machine(*device);
      if (held) machine.holdStops(true);
      RawKey key;
      while (waitForKey(key))
        if (key.character == 'q') break;
      machine.holdStops(false);
    });
    type("\x03");  // Ctrl+C, as the terminal settings have it
    usleep(100 * 1000);
    type("\x1b[99;5u" "q");  // kitty's Ctrl+C, then q
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (held) {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 7);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), SIGINT);
      EXPECT_TRUE(termiosAsAtStart());
      EXPECT_TRUE(has(sent(), "sysswap: ended by SIGINT; the start-up files were not changed."));
    }
  }
}

TEST_F(TerminalConsoleTest, CtrlCEndsTheProgramAlsoUnderTheNotice) {
  resize(60, 20);
  const pid_t child = inChild([&] {
    RawKey key;
    while (waitForKey(key)) {
    }
  });
  type("\x03");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

// Stopped by SIGTSTP (kill -TSTP) and by the suspend key (Ctrl+Z): the terminal is given back
// while stopped; continued, raw mode and the modes are back and the whole screen is drawn anew.
TEST_F(TerminalConsoleTest, AStopGivesTheTerminalBackAndAContinueDrawsEverythingAgain) {
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Ctrl+Z" : "SIGTSTP");
    console().writeText("menu", 4, false);
    console().present();
    const pid_t child = inChild([&] {
      RawKey key;
      while (waitForKey(key, 1000))
        if (key.character == 'q') break;
      device->giveBack();
    });
    usleep(100 * 1000);
    sent();
    if (byKey)
      type("\x1a");
    else
      kill(child, SIGTSTP);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_TRUE(termiosAsAtStart());
    const std::string stopped = sent();
    EXPECT_TRUE(has(stopped, "\x1b[?1049l"));
    EXPECT_TRUE(has(stopped, "\x1b[?1000l"));

    kill(child, SIGCONT);
    const std::string continued = sent(300);
    EXPECT_TRUE(has(continued, "\x1b[?1049h"));
    EXPECT_TRUE(has(continued, "\x1b[?1000h"));
    EXPECT_TRUE(has(continued, "\x1b[H\x1b[2J"));
    EXPECT_TRUE(has(continued, "menu"));
    termios now{};
    tcgetattr(slave, &now);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
    type("q");
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
  }
}

// Stopped, the terminal is the shell's: a SIGTERM then (kill %1, which continues the job)
// ends the program without a byte to the terminal.
TEST_F(TerminalConsoleTest, ASignalWhileStoppedLeavesTheTerminalAlone) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const pid_t child = inChild([&] {
      RawKey key;
      while (waitForKey(key, 1000)) {
      }
    });
    usleep(100 * 1000);
    kill(child, SIGTSTP);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    sent();
    tcsetattr(slave, TCSANOW, &original);
    kill(child, sig);
    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(sent(), "");
    EXPECT_TRUE(termiosAsAtStart());
  }
}

TEST_F(TerminalConsoleTest, TheWaitEndsWhenTheTerminalIsGone) {
  close(master);
  master = -1;
  EXPECT_FALSE(console().idle(Wait::Key));
}
