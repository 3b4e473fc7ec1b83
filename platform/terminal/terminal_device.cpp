// Implements: the Linux terminal device (modes in and out, timed reads, restore on signals).
// Relies on POSIX termios, poll, ioctl(TIOCGWINSZ) and sigaction.
#include "platform/terminal/terminal_device.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// The one global of the terminal platform: the device a fatal signal must give back before the
// process dies. Set while a device has the terminal, cleared when it gives it back.
TerminalDevice* g_deviceToRestore = nullptr;

constexpr char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b=\x1b[>1u";
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
// Mouse off, kitty keys popped, numeric keypad, auto-wrap, plain attributes, cursor shown,
// normal screen: safe to send whatever was switched on.
constexpr char kLeave[] =
    "\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[<u\x1b>\x1b[?7h\x1b[0m\x1b[?25h\x1b[?1049l";

// Fatal ones give the terminal back and then die as they would have; the others only wake a
// wait: a resize (the next frame looks at the size) and SIGINT, which must not end the program.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kWakeSignals[] = {SIGWINCH, SIGINT};
static_assert(sizeof kFatalSignals / sizeof(int) + sizeof kWakeSignals / sizeof(int) ==
              TerminalDevice::kHandledSignals, "one saved action per handled signal");

void writeAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}
}  // namespace

bool TerminalDevice::takeOver(bool mouseReporting, std::string& error) {
  if (active_) return true;
  if (!isatty(in_) || !isatty(out_) || tcgetattr(in_, &saved_) != 0) {
    error = "standard input and output must be a terminal";
    return false;
  }
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                         IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(in_, TCSAFLUSH, &raw) != 0) {
    error = "the terminal refused raw mode";
    return false;
  }
  active_ = true;
  g_deviceToRestore = this;

  int i = 0;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = restoreAndDie;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int s : kFatalSignals) sigaction(s, &action, &previous_[i++]);
  action.sa_handler = wake;
  action.sa_flags = 0;  // no SA_RESTART: the wait in poll() must end
  for (int s : kWakeSignals) sigaction(s, &action, &previous_[i++]);

  std::string modes(kEnter);
  if (mouseReporting) modes += kMouseOn;
  write(modes);
  return true;
}

void TerminalDevice::giveBack() {
  if (!active_) return;
  writeAll(out_, kLeave, sizeof kLeave - 1);
  // Discards what is still unread (mouse reports in flight) so that the shell does not get it.
  tcsetattr(in_, TCSAFLUSH, &saved_);
  int i = 0;
  for (int s : kFatalSignals) sigaction(s, &previous_[i++], nullptr);
  for (int s : kWakeSignals) sigaction(s, &previous_[i++], nullptr);
  g_deviceToRestore = nullptr;
  active_ = false;
}

void TerminalDevice::restoreFromSignal() const {
  // Only async-signal-safe calls here.
  writeAll(out_, kLeave, sizeof kLeave - 1);
  tcsetattr(in_, TCSANOW, &saved_);
}

void TerminalDevice::restoreAndDie(int signal) {
  if (g_deviceToRestore) g_deviceToRestore->restoreFromSignal();
  g_deviceToRestore = nullptr;
  raise(signal);  // the handler was reset: the default action ends the process
}

void TerminalDevice::wake(int) {}

bool TerminalDevice::write(const std::string& bytes) {
  const char* data = bytes.data();
  size_t length = bytes.size();
  while (length > 0) {
    const ssize_t n = ::write(out_, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

bool TerminalDevice::windowSize(int& columns, int& rows) const {
  winsize size{};
  if (ioctl(out_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

long TerminalDevice::readInput(char* buffer, size_t capacity, int timeoutMs) {
  if (capacity == 0) {  // no room: the bytes wait in the terminal, only the time passes
    poll(nullptr, 0, timeoutMs);
    return 0;
  }
  pollfd fd{in_, POLLIN, 0};
  const int ready = poll(&fd, 1, timeoutMs);
  if (ready < 0) return errno == EINTR ? 0 : -1;
  if (ready == 0) return 0;
  if (!(fd.revents & POLLIN)) return -1;  // hang-up or error without data
  const ssize_t n = ::read(in_, buffer, capacity);
  if (n > 0) return n;
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  return -1;
}
