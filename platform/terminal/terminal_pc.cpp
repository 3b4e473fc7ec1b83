// Implements: the terminal PC's console, mouse driver and machine control.
// Relies on the terminal device for I/O, the painter for frames and the input for keys and mouse.
#include "platform/terminal/terminal_pc.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "platform/terminal/endings.h"

namespace {
constexpr uint16_t kMouseReady = 0xFFFF;

uint64_t monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}
}  // namespace

TerminalConsole::TerminalConsole(TerminalDevice& device, TerminalInput& input,
                                 const TerminalProfile& profile)
    : device_(device), input_(input), painter_(profile), startMs_(monotonicMs()) {}

uint32_t TerminalConsole::clockMs() { return static_cast<uint32_t>(monotonicMs() - startMs_); }

bool TerminalConsole::readRawKey(RawKey& key) {
  while (input_.nextKey(key, clockMs())) {
    const int signal = device_.signalForCharacter(key.character);
    if (signal == SIGINT && device_.stopsHeld()) continue;  // Ctrl+C is ignored during a switch
    if (signal) {
      if (keySignal_ != SIGINT && keySignal_ != SIGQUIT) keySignal_ = signal;  // an end comes first
      continue;
    }
    if (!tooSmall_) return true;
  }
  return false;
}

void TerminalConsole::checkSize() {
  int columns = kColumns, rows = kRows;  // a terminal that tells no size is taken to fit
  device_.windowSize(columns, rows);
  if (columns != columns_ || rows != rows_) {
    painter_.invalidate();
    noticeShown_ = false;
  }
  columns_ = columns;
  rows_ = rows;
  tooSmall_ = columns < kColumns || rows < kRows;
  input_.blockMouse(tooSmall_);
}

void TerminalConsole::present() {
  checkSize();
  if (tooSmall_ && !growAsked_) {
    // xterm's request to resize the text area (others ignore it); the notice stays until the
    // size is right, whether the terminal grew or not.
    char request[32];
    snprintf(request, sizeof request, "\x1b[8;%d;%dt", rows_ > kRows ? rows_ : kRows,
             columns_ > kColumns ? columns_ : kColumns);
    output_ += request;
  }
  growAsked_ = growAsked_ || tooSmall_;
  if (tooSmall_) {
    if (!noticeShown_) painter_.paintTooSmall(columns_, rows_, output_);
    noticeShown_ = true;
  } else {
    painter_.setTerminalRows(rows_);
    painter_.paint(*this, cursorRow(), cursorColumn(), output_);
  }
  if (output_.empty()) return;
  // Cells that did not get through are not taken as drawn.
  if (!device_.write(output_)) {
    painter_.invalidate();
    noticeShown_ = false;
  }
  output_.clear();
}

void TerminalConsole::actOnRequests() {
  const unsigned events = device_.takeEvents();
  const int asked = keySignal_;
  keySignal_ = 0;
  bool redraw = true;
  if ((events & TerminalDevice::kStopAsked) || asked == SIGTSTP)
    device_.suspend();
  else if (events & TerminalDevice::kContinued)
    device_.resume();  // stopped and continued by someone else (SIGSTOP)
  else
    redraw = false;
  if (redraw) {
    painter_.invalidate();
    noticeShown_ = false;
  }
  // The device ends the program; a quit waits while stops are held.
  if (asked == SIGINT || asked == SIGQUIT) raise(asked);
}

bool TerminalConsole::idle(Wait kind) {
  actOnRequests();
  present();
  int timeout = input_.msUntilDue(clockMs());
  char bytes[256];
  const size_t room = input_.space() < sizeof bytes ? input_.space() : sizeof bytes;
  // A full queue empties at the program's next step; a pause ends some time soon.
  const bool stepping = kind == Wait::Pause || room == 0;
  if (stepping && (timeout < 0 || timeout > kPauseStepMs)) timeout = kPauseStepMs;
  const long got = device_.waitForInput(bytes, room, timeout);
  if (got < 0) return false;
  input_.takeBytes(bytes, static_cast<size_t>(got), clockMs());
  input_.checkTimeout(clockMs());
  actOnRequests();
  checkSize();  // keys read after a resize meet the new size
  return true;
}

void TerminalConsole::print(const char* text, unsigned length) { writeLines(text, length); }

uint16_t TerminalMouse::mouseReset() {
  if (!reporting_) return 0;
  input_.resetMotion();
  return kMouseReady;
}

void TerminalMachine::environmentValue(const char* name, Text& value) {
  const char* v = getenv(name);
  value.assign(v ? v : "");
}

void TerminalMachine::diskReset() { sync(); }

void TerminalMachine::holdStops(bool held) {
  // From the first hold on, an end by a signal can no longer say the files are unchanged; at a
  // release, it says what the switch verified if the switch said so since the hold.
  const Outcome::Files files = outcome_ ? outcome_->files : Outcome::Files::Untouched;
  if (held) {
    filesAtHold_ = files;
    device_.setSignalNote(kSignalNoteAfterSwitch);
  } else if (files != filesAtHold_) {
    device_.setSignalNote(signalNoteFor(files));
  }
  device_.holdStops(held);
}
