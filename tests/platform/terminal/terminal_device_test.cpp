// Tests of the terminal device on a pseudo-terminal: the modes it sets, that the terminal is
// given back as it was on a normal end and on every fatal signal, that stops wait while held,
// that waits end on input and signals only, and that writes to a full non-blocking terminal
// arrive whole.
#include "platform/terminal/terminal_device.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <thread>

#include "platform/terminal/endings.h"
#include "platform/terminal/terminal_pc.h"
#include "pty_fixture.h"
#include "terminal_profiles.h"

namespace {
// What xterm-256color's way out sends: mouse off (when on), kitty keys popped, numeric keypad,
// auto-wrap, plain attributes, cursor shown, normal screen, and the cursor to the bottom-left.
constexpr const char* kLeaveParts[] = {"\x1b[?1049l", "\x1b[<u", "\x1b[?1l\x1b>", "\x1b[?7h",
                                       "\x1b(B\x1b[m", "\x1b[?12l\x1b[?25h", "\x1b[25;1H\x1b[K"};
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";

int statusOf(pid_t child) {
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return status;
}
}  // namespace

class TerminalDeviceTest : public PtyTest {
 protected:
  TerminalProfile profile = profileOf("xterm-256color");
  void expectGivenBack(const std::string& output) {
    EXPECT_TRUE(termiosAsAtStart());
    for (const char* part : kLeaveParts) EXPECT_TRUE(has(output, part)) << part + 1;
  }
  // A child process (without core dumps) whose device takes the terminal over, mouse reports
  // on, and runs `body` with it; it ends with status 100 when it cannot, 101 after `body`.
  template <class Body>
  pid_t childWithTheTerminal(Body body) {
    const pid_t child = fork();
    if (child == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      TerminalDevice device(slave, slave, profile);
      device.setSignalNote(kSignalNoteBeforeSwitch);
      std::string error;
      if (!device.takeOver(true, error)) _exit(100);
      body(device);
      _exit(101);
    }
    return child;
  }
};

TEST_F(TerminalDeviceTest, TakesTheTerminalOverAndGivesItBackAsItWas) {
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "with mouse" : "without mouse");
    {
      TerminalDevice device(slave, slave, profile);
      std::string error;
      ASSERT_TRUE(device.takeOver(mouse, error)) << error;
      termios raw{};
      tcgetattr(slave, &raw);
      EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);  // keys are read one by one, unechoed
      EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
      const std::string on = sent();
      EXPECT_TRUE(has(on, "\x1b[?1049h"));        // smcup
      EXPECT_TRUE(has(on, "\x1b[?7l"));           // rmam
      EXPECT_TRUE(has(on, "\x1b[?1h\x1b="));      // smkx
      EXPECT_EQ(has(on, "\x1b[?1000h\x1b[?1003h\x1b[?1006h"), mouse);
    }  // the destructor gives it back
    const std::string off = sent();
    expectGivenBack(off);
    EXPECT_EQ(has(off, kMouseOff), mouse);
  }
}

TEST_F(TerminalDeviceTest, WhatTheTerminalLacksIsNotSent) {
  TerminalDevice device(slave, slave, profileOf("linux"));  // no alternate screen, no smkx
  std::string error;
  ASSERT_TRUE(device.takeOver(false, error)) << error;
  device.giveBack();
  const std::string output = sent();
  EXPECT_FALSE(has(output, "\x1b[?1049"));
  EXPECT_FALSE(has(output, "\x1b="));
  EXPECT_TRUE(has(output, "\x1b[25;1H\x1b[K"));  // the prompt comes below the last screen
}

TEST_F(TerminalDeviceTest, RefusesWhatIsNoTerminal) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  TerminalDevice device(pipeFds[0], pipeFds[1], profile);
  std::string error;
  EXPECT_FALSE(device.takeOver(false, error));
  EXPECT_FALSE(error.empty());
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TEST_F(TerminalDeviceTest, FatalSignalsGiveTheTerminalBackBeforeTheProcessDies) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGXFSZ, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
    SCOPED_TRACE(strsignal(sig));
    const pid_t child = childWithTheTerminal([&](TerminalDevice&) { raise(sig); });
    ASSERT_GE(child, 0);
    const int status = statusOf(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), sig);
    const std::string output = sent();
    expectGivenBack(output);
    EXPECT_TRUE(has(output, kMouseOff));
    EXPECT_TRUE(has(output, std::string("sysswap: ended by SIG") + sigabbrev_np(sig) +
                                "; the start-up files were not changed.\r\n"))
        << output;
  }
}

TEST_F(TerminalDeviceTest, ASignalIgnoredFromTheStartStaysIgnored) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGHUP, SIG_IGN);  // as nohup leaves it
    TerminalDevice device(slave, slave, profile);
    std::string error;
    if (!device.takeOver(false, error)) _exit(100);
    raise(SIGHUP);
    device.giveBack();
    _exit(signal(SIGHUP, SIG_DFL) == SIG_IGN ? 7 : 8);  // and ignored after
  }
  const int status = statusOf(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

// The child holds the stops through the machine control, as the switch does, and releases
// them when the parent says so.
TEST_F(TerminalDeviceTest, StopsWaitWhileHeldAndAreHonouredAtTheRelease) {
  for (bool signalled : {true, false}) {
    SCOPED_TRACE(signalled ? "SIGTERM and SIGINT while held" : "nothing while held");
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TerminalDevice device(slave, slave, profile);
      device.setSignalNote(kSignalNoteBeforeSwitch);
      TerminalMachine machine(device);
      std::string error;
      if (!device.takeOver(false, error)) _exit(100);
      machine.holdStops(true);
      char byte = 'r';
      if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(101);
      machine.holdStops(false);
      device.giveBack();
      _exit(7);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    sent();
    if (signalled) {
      kill(child, SIGTERM);
      usleep(50 * 1000);  // pending together, they would come in the order of their numbers
      kill(child, SIGINT);
      kill(child, SIGHUP);
    }
    usleep(200 * 1000);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the child ended while the stops were held";
    termios now{};
    tcgetattr(slave, &now);
    EXPECT_EQ(now.c_lflag & ICANON, 0u);  // the terminal is still the program's
    EXPECT_EQ(sent(10), "");
    ASSERT_EQ(write(go[1], "g", 1), 1);
    status = statusOf(child);
    const std::string output = sent();
    expectGivenBack(output);
    if (signalled) {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), SIGTERM);  // the first stop asked for; SIGINT was ignored
      EXPECT_TRUE(has(output, std::string("sysswap: ended by SIGTERM; ") + kSignalNoteAfterSwitch))
          << output;
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 7);
    }
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  }
}

// A signal held during a switch says, at the release, what the switch verified since the hold;
// where it verified nothing, that the files cannot be told.
TEST_F(TerminalDeviceTest, AHeldSignalSaysWhatTheSwitchVerified) {
  const struct {
    Outcome::Files before, after;
    const char* note;
  } cases[] = {
      {Outcome::Files::Untouched, Outcome::Files::Switched,
       "the new start-up files are in place; the restart was not done."},
      {Outcome::Files::Untouched, Outcome::Files::PutBack,
       "a switch failed and the previous start-up files were put back."},
      {Outcome::Files::Untouched, Outcome::Files::Untouched, kSignalNoteAfterSwitch},
      {Outcome::Files::PutBack, Outcome::Files::PutBack, kSignalNoteAfterSwitch},  // an old state
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    const pid_t child = childWithTheTerminal([&](TerminalDevice& device) {
      TerminalMachine machine(device);
      Outcome outcome;
      outcome.files = c.before;
      machine.follow(outcome);
      machine.holdStops(true);
      raise(SIGTERM);  // waits for the release
      outcome.files = c.after;
      machine.holdStops(false);
    });
    ASSERT_GE(child, 0);
    const int status = statusOf(child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    const std::string output = sent();
    EXPECT_TRUE(has(output, std::string("sysswap: ended by SIGTERM; ") + c.note + "\r\n")) << output;
  }
}

// A terminal that takes nothing (a stalled link, a blocking descriptor): the end by a signal
// still comes at once, with the terminal settings given back.
TEST_F(TerminalDeviceTest, ASignalEndsTheProgramAlsoWhenTheTerminalTakesNothing) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    const pid_t child = childWithTheTerminal(
        [](TerminalDevice& device) { device.write(std::string(1 << 20, 'x')); });  // nobody reads
    ASSERT_GE(child, 0);
    usleep(300 * 1000);
    kill(child, sig);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 100 && ended == 0; ++i) {  // 5 s: long past the end's one second
      usleep(50 * 1000);
      ended = waitpid(child, &status, WNOHANG);
    }
    if (ended == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "still running 5 s after the signal";
      continue;
    }
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(termiosAsAtStart());
    EXPECT_EQ(fcntl(slave, F_GETFL) & O_NONBLOCK, 0);  // left blocking, as the shell had it
    tcflush(slave, TCOFLUSH);
  }
}

// A COPY that meets the file size limit (ulimit -f) during the switch: the write fails and the
// program goes on to put the files back; the signal ends it only at the release.
TEST_F(TerminalDeviceTest, AWriteBeyondTheSizeLimitFailsWhileHeldAndEndsTheProgramAtTheRelease) {
  char path[] = "/tmp/sysswap-xfsz-XXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    TerminalDevice device(slave, slave, profile);
    device.setSignalNote(kSignalNoteAfterSwitch);
    std::string error;
    if (!device.takeOver(false, error)) _exit(100);
    device.holdStops(true);
    const std::string block(8192, 'x');
    const ssize_t wrote = write(file, block.data(), block.size());  // a part, up to the limit
    const ssize_t more = write(file, block.data(), block.size());   // then an error
    if (wrote != 4096 || more != -1 || errno != EFBIG) _exit(101);
    device.holdStops(false);
    _exit(102);  // not reached
  }
  const int status = statusOf(child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  const std::string output = sent();
  expectGivenBack(output);
  EXPECT_TRUE(has(output, "sysswap: ended by SIGXFSZ; a switch had begun")) << output;
  close(file);
  unlink(path);
}

TEST_F(TerminalDeviceTest, AWaitEndsOnInputOrASignalAndOnNothingElse) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalDevice device(slave, slave, profile);
    std::string error;
    if (!device.takeOver(false, error)) _exit(100);
    const pid_t self = getpid();
    if (fork() == 0) {  // a resize, then a key, a little later each
      usleep(150 * 1000);
      kill(self, SIGWINCH);
      usleep(150 * 1000);
      if (write(master, "x", 1) != 1) _exit(1);
      _exit(0);
    }
    char buffer[8];
    int result = 0;
    if (device.waitForInput(buffer, sizeof buffer, -1) == 0 &&
        device.takeEvents() == TerminalDevice::kResized)
      result |= 1;
    if (device.waitForInput(buffer, sizeof buffer, -1) == 1 && buffer[0] == 'x') result |= 2;
    if (device.waitForInput(buffer, sizeof buffer, 30) == 0 && device.takeEvents() == 0)
      result |= 4;  // time up, nothing else
    wait(nullptr);
    device.giveBack();
    _exit(result);
  }
  const int status = statusOf(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_TRUE(termiosAsAtStart());
}

TEST_F(TerminalDeviceTest, ReadsWhatIsTypedAndNoticesAHangUp) {
  TerminalDevice device(slave, slave, profile);
  std::string error;
  ASSERT_TRUE(device.takeOver(false, error));
  char buffer[16];
  type("\x1bOP");
  ASSERT_EQ(device.waitForInput(buffer, sizeof buffer, 1000), 3);
  EXPECT_EQ(std::string(buffer, 3), "\x1bOP");
  close(master);
  master = -1;
  EXPECT_EQ(device.waitForInput(buffer, sizeof buffer, 1000), -1);
}

TEST_F(TerminalDeviceTest, WritesToAFullNonBlockingTerminalArriveWhole) {
  TerminalDevice device(slave, slave, profile);
  std::string error;
  ASSERT_TRUE(device.takeOver(false, error));
  sent();
  // Left non-blocking by another program; the reader comes only once the terminal is full.
  fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
  std::string frame;
  for (int i = 0; frame.size() < 512 * 1024; ++i) frame += "row " + std::to_string(i) + "\r\n";
  std::string received;
  std::thread reader([&] {
    usleep(200 * 1000);
    while (received.size() < frame.size()) {
      const std::string part = sent(2000);
      if (part.empty()) break;
      received += part;
    }
  });
  EXPECT_TRUE(device.write(frame));
  reader.join();
  EXPECT_TRUE(received == frame) << "got " << received.size() << " of " << frame.size() << " bytes";
  fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) & ~O_NONBLOCK);
}
