// Implements: the Linux terminal device (modes in and out, waits, writes, stop and continue,
// signals and their holding).
// Relies on POSIX termios, poll, pipe2, ioctl(TIOCGWINSZ), sigaction and sigprocmask.
#include "platform/terminal/terminal_device.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

namespace {
// The one global of the terminal platform: the device a signal handler acts on. Set while a
// device has the terminal, cleared when it gives it back.
TerminalDevice* g_device = nullptr;

// xterm's SGR mouse reports with motion, and kitty's disambiguated keys: no terminfo names them.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
constexpr char kKittyKeysOn[] = "\x1b[>1u";
constexpr char kKittyKeysOff[] = "\x1b[<u";

// What each handled signal does. Stop: ends the program, or waits while stops are held.
// Interrupt: ends it, or is ignored while held. Crash: ends it at once. Wake: an event.
enum class Role : uint8_t { Stop, Interrupt, Crash, Wake };
struct Handled {
  int number;
  const char* name;
  Role role;
  unsigned event;
};
constexpr Handled kSignals[] = {
    {SIGTERM, "SIGTERM", Role::Stop, 0},   {SIGHUP, "SIGHUP", Role::Stop, 0},
    {SIGQUIT, "SIGQUIT", Role::Stop, 0},   {SIGXFSZ, "SIGXFSZ", Role::Stop, 0},
    {SIGXCPU, "SIGXCPU", Role::Stop, 0},   {SIGALRM, "SIGALRM", Role::Stop, 0},
    {SIGUSR1, "SIGUSR1", Role::Stop, 0},   {SIGUSR2, "SIGUSR2", Role::Stop, 0},
    {SIGINT, "SIGINT", Role::Interrupt, 0}, {SIGSEGV, "SIGSEGV", Role::Crash, 0},
    {SIGABRT, "SIGABRT", Role::Crash, 0},  {SIGBUS, "SIGBUS", Role::Crash, 0},
    {SIGFPE, "SIGFPE", Role::Crash, 0},    {SIGILL, "SIGILL", Role::Crash, 0},
    {SIGSYS, "SIGSYS", Role::Crash, 0},
    {SIGWINCH, "SIGWINCH", Role::Wake, TerminalDevice::kResized},
    {SIGCONT, "SIGCONT", Role::Wake, TerminalDevice::kContinued},
    {SIGTSTP, "SIGTSTP", Role::Wake, TerminalDevice::kStopAsked},
};

const Handled* handled(int number) {
  for (const Handled& h : kSignals)
    if (h.number == number) return &h;
  return nullptr;
}

// Milliseconds on the monotonic clock; async-signal-safe.
long long nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Async-signal-safe. `deadlineMs`: when to give up waiting for a terminal that takes no more
// (nowMs() time; -1: never).
bool writeAll(int fd, const char* data, size_t length, long long deadlineMs) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n > 0) {
      data += n;
      length -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {  // a non-blocking terminal is full
      const long long left = deadlineMs < 0 ? -1 : deadlineMs - nowMs();
      if (deadlineMs >= 0 && left <= 0) return false;
      pollfd fd_{fd, POLLOUT, 0};
      const int ready = poll(&fd_, 1, static_cast<int>(left));
      if (ready == 0) return false;
      if (ready < 0 && errno != EINTR) return false;
      if (ready > 0 && !(fd_.revents & POLLOUT)) return false;
      continue;
    }
    return false;
  }
  return true;
}

[[noreturn]] void dieBy(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached: each handled signal ends the process by default
}
}  // namespace

static_assert(sizeof kSignals / sizeof kSignals[0] == TerminalDevice::kHandledSignals,
              "one saved action per handled signal");

TerminalDevice::TerminalDevice(int inputFd, int outputFd, const TerminalProfile& profile)
    : in_(inputFd), out_(outputFd), profile_(profile) {
  sigemptyset(&ignored_);
}

bool TerminalDevice::takeOver(bool mouseReporting, std::string& error) {
  if (active_) return true;
  if (!isatty(in_) || !isatty(out_) || tcgetattr(in_, &saved_) != 0) {
    error = "standard input and output must be a terminal";
    return false;
  }
  raw_ = saved_;
  raw_.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                         ICRNL | IXON | IXOFF);
  raw_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw_.c_cflag |= CS8;
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
  int pipeFds[2];
  if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("no pipe for the signals: ") + strerror(errno);
    return false;
  }
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];

  mouse_ = mouseReporting;
  const bool lineDrawing = !profile_.utf8 && !profile_.lineDrawingChars.empty();
  enter_ = profile_.alternateScreenOn + (lineDrawing ? profile_.lineDrawingSetup : "") +
           profile_.wrapOff + profile_.keypadOn + kKittyKeysOn + (mouse_ ? kMouseOn : "");
  leave_ = (mouse_ ? kMouseOff : "") + std::string(kKittyKeysOff) + profile_.keypadOff +
           profile_.wrapOn + (lineDrawing ? profile_.lineDrawingOff : "") + profile_.showCursor +
           profile_.alternateScreenOff;
  int columns = 0, rows = 0;
  windowSize(columns, rows);

  active_ = true;
  g_device = this;
  installHandlers();
  if (tcsetattr(in_, TCSAFLUSH, &raw_) != 0) {
    error = "the terminal refused raw mode";
    restoreHandlers();
    close(wakeRead_);
    close(wakeWrite_);
    g_device = nullptr;
    active_ = false;
    return false;
  }
  write(enter_);
  return true;
}

void TerminalDevice::giveBack() {
  if (!active_) return;
  if (!givenBack_) leaveModes(-1);
  restoreHandlers();
  close(wakeRead_);
  close(wakeWrite_);
  wakeRead_ = wakeWrite_ = -1;
  g_device = nullptr;
  active_ = false;
  held_ = false;
  if (const int kept = heldSignal_.exchange(0)) endBySignal(kept);
}

void TerminalDevice::installHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (const Handled& h : kSignals)
    if (h.role != Role::Crash) sigaddset(&action.sa_mask, h.number);
  action.sa_handler = onSignal;
  sigemptyset(&ignored_);
  int i = 0;
  for (const Handled& h : kSignals) {
    struct sigaction& previous = previous_[i++];
    sigaction(h.number, nullptr, &previous);
    // A request ignored from the start (nohup, a job started in the background, a shell
    // without job control) stays ignored.
    const bool request = h.role == Role::Stop || h.role == Role::Interrupt || h.number == SIGTSTP;
    if (request && previous.sa_handler == SIG_IGN) {
      sigaddset(&ignored_, h.number);
      continue;
    }
    action.sa_flags = h.role == Role::Crash ? (SA_RESETHAND | SA_NODEFER) : SA_RESTART;
    sigaction(h.number, &action, nullptr);
  }
}

void TerminalDevice::restoreHandlers() {
  int i = 0;
  for (const Handled& h : kSignals) sigaction(h.number, &previous_[i++], nullptr);
}

void TerminalDevice::leaveModes(long long deadlineMs) {
  writeAll(out_, profile_.plain.data(), profile_.plain.size(), deadlineMs);
  writeAll(out_, bottomLeft_, bottomLeftLength_, deadlineMs);
  writeAll(out_, leave_.data(), leave_.size(), deadlineMs);
  // Discards what is still unread (mouse reports in flight) so that the shell does not get it;
  // on the way out by a signal nothing may wait for the output to drain.
  tcsetattr(in_, deadlineMs < 0 ? TCSAFLUSH : TCSANOW, &saved_);
}

void TerminalDevice::enterModes() {
  tcsetattr(in_, TCSAFLUSH, &raw_);
  givenBack_ = false;
  write(enter_);
}

void TerminalDevice::onSignal(int signal) {
  const int savedErrno = errno;
  TerminalDevice* device = g_device;
  const Handled* h = handled(signal);
  if (!h) return;
  if (!device) {  // the terminal is being given back: only the ends still count
    if (h->role != Role::Wake) dieBy(signal);
    return;
  }
  switch (h->role) {
    case Role::Wake: {
      device->events_.fetch_or(h->event);
      const char byte = 0;
      if (::write(device->wakeWrite_, &byte, 1) < 0) {
      }  // a full pipe wakes the wait as well
      break;
    }
    case Role::Interrupt:
      if (!device->held_) device->endBySignal(signal);
      break;
    case Role::Stop:
      if (device->held_) {
        int none = 0;
        device->heldSignal_.compare_exchange_strong(none, signal);
      } else {
        device->endBySignal(signal);
      }
      break;
    case Role::Crash: device->endBySignal(signal);
  }
  errno = savedErrno;
}

void TerminalDevice::endBySignal(int signal) {
  // Only async-signal-safe calls from here on.
  g_device = nullptr;
  // A terminal given back (stopped by Ctrl+Z) or that another process group has now (the
  // shell, after a stop) is not written to: its screen and settings are the shell's.
  const pid_t foreground = tcgetpgrp(in_);
  const bool ours = active_ && !givenBack_ && (foreground <= 0 || foreground == getpgrp());
  active_ = false;
  if (ours) {
    // Whatever the terminal does (a stalled link takes nothing), the end comes within a
    // second: the output is non-blocking meanwhile, and what cannot go by then is dropped.
    const long long deadline = nowMs() + kSignalEndMs;
    const int flags = fcntl(out_, F_GETFL);
    if (flags >= 0) fcntl(out_, F_SETFL, flags | O_NONBLOCK);
    leaveModes(deadline);
    const Handled* h = handled(signal);
    const char* const parts[] = {"sysswap: ended by ", h ? h->name : "a signal", "; ", signalNote_,
                                 "\n"};
    for (const char* part : parts) writeAll(out_, part, strlen(part), deadline);
    if (flags >= 0) fcntl(out_, F_SETFL, flags);  // the file description is the shell's too
  }
  dieBy(signal);
}

void TerminalDevice::holdStops(bool held) {
  if (held) {
    held_ = true;
    return;
  }
  held_ = false;
  if (const int kept = heldSignal_.exchange(0)) endBySignal(kept);
}

int TerminalDevice::signalForCharacter(uint8_t character) const {
  if (!active_ || !(saved_.c_lflag & ISIG) || character == 0) return 0;  // 0: a key switched off
  int signal = 0;
  if (character == saved_.c_cc[VINTR]) signal = SIGINT;
  else if (character == saved_.c_cc[VQUIT]) signal = SIGQUIT;
  else if (character == saved_.c_cc[VSUSP]) signal = SIGTSTP;
  return signal && !sigismember(&ignored_, signal) ? signal : 0;
}

void TerminalDevice::suspend() {
  if (!active_) return;
  leaveModes(-1);
  givenBack_ = true;
  struct sigaction byDefault {}, ours {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  // Stops here until continued (a process group no shell could continue is not stopped).
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  events_.fetch_and(~static_cast<unsigned>(kContinued));
  enterModes();
}

void TerminalDevice::resume() {
  if (active_) enterModes();
}

bool TerminalDevice::write(const std::string& bytes) {
  return writeAll(out_, bytes.data(), bytes.size(), -1);
}

bool TerminalDevice::windowSize(int& columns, int& rows) {
  winsize size{};
  if (ioctl(out_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  if (rows == bottomRow_) return true;
  bottomRow_ = rows;
  // The whole screen scrolls again (a frame cut short may have left a scroll region), then the
  // cursor goes to the bottom-left.
  const std::string bottomLeft = profile_.scrollRegionOf(1, rows) + profile_.cursorTo(rows, 1) +
                                 profile_.clearToLineEnd;
  if (bottomLeft.size() <= sizeof bottomLeft_) {
    // The handlers read it: none of them runs while it changes.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    memcpy(bottomLeft_, bottomLeft.data(), bottomLeft.size());
    bottomLeftLength_ = bottomLeft.size();
    sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  return true;
}

long TerminalDevice::waitForInput(char* buffer, size_t capacity, int timeoutMs) {
  // With no room the bytes wait in the terminal: only signals and the time are waited for.
  pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {in_, POLLIN, 0}};
  const int ready = poll(fds, capacity ? 2 : 1, timeoutMs);
  if (ready < 0 && errno != EINTR) return -1;
  // A handler that ran during the poll (EINTR) has left its byte as well.
  if (ready < 0 || (fds[0].revents & POLLIN)) {
    char drained[64];
    while (::read(wakeRead_, drained, sizeof drained) > 0) {
    }
  }
  if (ready < 0 || !capacity || !fds[1].revents) return 0;
  if (!(fds[1].revents & POLLIN)) return -1;  // hang-up or error without data
  const ssize_t n = ::read(in_, buffer, capacity);
  if (n > 0) return n;
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  return -1;
}
