// Tests of the terminal device on a pseudo-terminal: the modes it sets, and that the terminal is
// given back as it was on a normal end and on every fatal signal.
#include "platform/terminal/terminal_device.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "pty_fixture.h"

namespace {
constexpr const char* kLeaveParts[] = {"\x1b[?1049l", "\x1b[?1000l", "\x1b[?1003l", "\x1b[?1006l",
                                       "\x1b[0m", "\x1b[?25h", "\x1b[?7h", "\x1b>"};
}

using TerminalDeviceTest = PtyTest;

TEST_F(TerminalDeviceTest, TakesTheTerminalOverAndGivesItBackAsItWas) {
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "with mouse" : "without mouse");
    {
      TerminalDevice device(slave, slave);
      std::string error;
      ASSERT_TRUE(device.takeOver(mouse, error)) << error;
      termios raw{};
      tcgetattr(slave, &raw);
      EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);  // Ctrl+C is a key, not a signal
      EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
      const std::string on = sent();
      EXPECT_TRUE(has(on, "\x1b[?1049h"));
      EXPECT_TRUE(has(on, "\x1b[?7l"));
      EXPECT_TRUE(has(on, "\x1b="));
      EXPECT_EQ(has(on, "\x1b[?1000h\x1b[?1003h\x1b[?1006h"), mouse);
    }  // the destructor gives it back
    EXPECT_TRUE(termiosAsAtStart());
    const std::string off = sent();
    for (const char* part : kLeaveParts) EXPECT_TRUE(has(off, part)) << part + 1;
  }
}

TEST_F(TerminalDeviceTest, RefusesWhatIsNoTerminal) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  TerminalDevice device(pipeFds[0], pipeFds[1]);
  std::string error;
  EXPECT_FALSE(device.takeOver(false, error));
  EXPECT_FALSE(error.empty());
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TEST_F(TerminalDeviceTest, FatalSignalsGiveTheTerminalBackBeforeTheProcessDies) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
    SCOPED_TRACE(strsignal(sig));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      TerminalDevice device(slave, slave);
      std::string error;
      if (!device.takeOver(true, error)) _exit(100);
      raise(sig);
      _exit(101);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(termiosAsAtStart());
    const std::string output = sent();
    for (const char* part : kLeaveParts) EXPECT_TRUE(has(output, part)) << part + 1;
  }
}

TEST_F(TerminalDeviceTest, InterruptAndResizeSignalsOnlyWakeTheWait) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalDevice device(slave, slave);
    std::string error;
    if (!device.takeOver(false, error)) _exit(100);
    const pid_t self = getpid();
    if (fork() == 0) {  // signals the waiting parent a little later
      usleep(100 * 1000);
      kill(self, SIGINT);
      usleep(50 * 1000);
      kill(self, SIGWINCH);
      _exit(0);
    }
    char buffer[8];
    int woken = 0;
    for (int i = 0; i < 2; ++i)
      if (device.readInput(buffer, sizeof buffer, 5000) == 0) ++woken;
    wait(nullptr);
    device.giveBack();
    _exit(woken == 2 ? 7 : 8);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_TRUE(termiosAsAtStart());
}

TEST_F(TerminalDeviceTest, ReadsWhatIsTypedWaitsOutTheTimeAndNoticesAHangUp) {
  TerminalDevice device(slave, slave);
  std::string error;
  ASSERT_TRUE(device.takeOver(false, error));
  char buffer[16];
  type("\x1bOP");
  ASSERT_EQ(device.readInput(buffer, sizeof buffer, 1000), 3);
  EXPECT_EQ(std::string(buffer, 3), "\x1bOP");
  EXPECT_EQ(device.readInput(buffer, sizeof buffer, 20), 0);
  close(master);
  master = -1;
  EXPECT_EQ(device.readInput(buffer, sizeof buffer, 1000), -1);
}
