// Implements: the Linux terminal itself: raw mode, the alternate screen, keypad and mouse modes,
// reads with a time limit, the window size, and giving it all back, also on fatal signals.
// Relies on termios, poll and sigaction; one pointer lets the signal handlers restore.
#pragma once

#include <signal.h>
#include <stddef.h>
#include <termios.h>

#include <string>

class TerminalDevice {
 public:
  TerminalDevice(int inputFd, int outputFd) : in_(inputFd), out_(outputFd) {}
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;
  ~TerminalDevice() { giveBack(); }

  // Raw mode (no echo, no signals from keys), the alternate screen, no auto-wrap, application
  // keypad, kitty's disambiguated keys and, with `mouseReporting`, SGR mouse reports with motion.
  // False with a reason when the descriptors are no terminal. One device at a time.
  bool takeOver(bool mouseReporting, std::string& error);
  // Everything as it was before takeOver; does nothing when not taken over.
  void giveBack();

  bool write(const std::string& bytes);
  bool windowSize(int& columns, int& rows) const;
  // Waits up to `timeoutMs` for input and reads what is there: the byte count, 0 when nothing
  // came (time up, or a signal such as a resize woke the wait), -1 when the terminal is gone.
  long readInput(char* buffer, size_t capacity, int timeoutMs);

  static constexpr int kHandledSignals = 10;  // the fatal and the waking ones

 private:
  static void restoreAndDie(int signal);
  static void wake(int signal);
  void restoreFromSignal() const;

  int in_, out_;
  termios saved_{};
  struct sigaction previous_[kHandledSignals];
  bool active_ = false;
};
