// Implements: the Linux terminal itself: raw mode, the screen modes of the terminal's profile,
// mouse reports, waits for input that cost nothing while nothing happens, writes that wait for a
// slow or non-blocking terminal, the window size, stop and continue, and giving it all back on
// every way out, signals included, with requests to stop held while the program asks so.
// Relies on termios, poll, a self-pipe for signals, ioctl(TIOCGWINSZ) and sigaction; one pointer
// lets the signal handlers reach the device.
#pragma once

#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <termios.h>

#include <atomic>
#include <string>

#include "platform/terminal/terminal_profile.h"

class TerminalDevice {
 public:
  // What signals asked for since the last takeEvents().
  enum Event : unsigned { kResized = 1, kContinued = 2, kStopAsked = 4 };
  static constexpr int kHandledSignals = 18;
  // How long an end by a signal may spend on the terminal at most, whatever the terminal does.
  static constexpr int kSignalEndMs = 1000;

  TerminalDevice(int inputFd, int outputFd, const TerminalProfile& profile);
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;
  ~TerminalDevice() { giveBack(); }

  // Raw mode (no echo, no signals from keys), and the profile's alternate screen, line drawing,
  // keypad mode and auto-wrap off, kitty's disambiguated keys and, with `mouseReporting`, SGR
  // mouse reports with motion. False with a reason when the descriptors are no terminal.
  // One device at a time.
  bool takeOver(bool mouseReporting, std::string& error);
  // Everything as it was before takeOver, the cursor at the bottom-left of the terminal on a
  // blank line; does nothing when not taken over. A stop still held is honoured now.
  void giveBack();

  // Sends all of `bytes`, waiting while the terminal takes no more; false when it is gone.
  bool write(const std::string& bytes);
  bool windowSize(int& columns, int& rows);
  // Waits up to `timeoutMs` (-1: for as long as it takes) for input, a signal or the time, and
  // reads what input is there: the byte count, 0 when none came, -1 when the terminal is gone.
  long waitForInput(char* buffer, size_t capacity, int timeoutMs);
  unsigned takeEvents() { return events_.exchange(0); }

  // Gives the terminal back and stops the process as SIGTSTP would; once continued, takes the
  // terminal again (the caller draws everything anew).
  void suspend();
  // Raw mode and the modes again, after the process was stopped and continued by someone else.
  void resume();

  // While held, SIGHUP, SIGTERM, SIGQUIT, SIGXFSZ, SIGXCPU, SIGALRM, SIGUSR1 and SIGUSR2 wait
  // (the first one is kept; a write beyond the file size limit fails instead) and SIGINT is
  // ignored; the release honours a kept one: terminal given back, the
  // note written, the process ended as the signal asks.
  void holdStops(bool held);
  bool stopsHeld() const { return held_.load(); }
  // Written after "sysswap: ended by SIGxxx; " when a signal ends the program. Static text.
  void setSignalNote(const char* note) { signalNote_ = note; }
  // The signal that a typed character stands for where the terminal settings make it one
  // (stty intr, quit, susp): SIGINT, SIGQUIT, SIGTSTP, or 0.
  int signalForCharacter(uint8_t character) const;

 private:
  static void onSignal(int signal);
  // Ends the program by `signal` with the terminal given back; also from a handler.
  [[noreturn]] void endBySignal(int signal);
  void enterModes();
  // `deadlineMs`: as for the writes (-1: none); with one, nothing waits for the output to drain.
  void leaveModes(long long deadlineMs);
  void installHandlers();
  void restoreHandlers();

  int in_, out_;
  TerminalProfile profile_;
  termios saved_{}, raw_{};
  std::string enter_, leave_;
  bool mouse_ = false;
  // The whole screen as the scroll region, the cursor to the bottom-left and a blank line there:
  // set in the program, read by handlers.
  char bottomLeft_[64] = {};
  size_t bottomLeftLength_ = 0;
  int bottomRow_ = 0;  // the row it was made for
  int wakeRead_ = -1, wakeWrite_ = -1;
  std::atomic<unsigned> events_{0};
  std::atomic<bool> held_{false};
  std::atomic<int> heldSignal_{0};
  const char* signalNote_ = "";
  struct sigaction previous_[kHandledSignals];
  sigset_t ignored_;  // signals ignored when the device took over: they stay so
  bool active_ = false;
  std::atomic<bool> givenBack_{false};  // stopped: the terminal is the shell's until continued
};
