// Implements: the terminal PC's console, mouse driver and machine control.
// Relies on the terminal device for I/O, the painter for frames and the input for keys and mouse.
#include "platform/terminal/terminal_pc.h"

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

namespace {
constexpr uint16_t kMouseReady = 0xFFFF;

uint64_t monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}
}  // namespace

TerminalConsole::TerminalConsole(TerminalDevice& device, TerminalInput& input)
    : device_(device), input_(input), startMs_(monotonicMs()) {}

uint32_t TerminalConsole::clockMs() { return static_cast<uint32_t>(monotonicMs() - startMs_); }

void TerminalConsole::present() {
  int columns = kColumns, rows = kRows;  // a terminal that tells no size is taken to fit
  device_.windowSize(columns, rows);
  const bool resized = columns != columns_ || rows != rows_;
  columns_ = columns;
  rows_ = rows;
  if (resized) painter_.invalidate();
  if (columns < kColumns || rows < kRows) {
    if (resized) painter_.paintTooSmall(columns, rows, output_);
  } else {
    painter_.paint(*this, cursorRow(), cursorColumn(), output_);
  }
  if (output_.empty()) return;
  device_.write(output_);
  output_.clear();
}

bool TerminalConsole::idle(Wait) {
  present();
  int timeout = kWaitStepMs;
  const int escape = input_.msUntilTimeout(clockMs());
  if (escape >= 0 && escape < timeout) timeout = escape;
  char bytes[256];
  const size_t room = input_.space() < sizeof bytes ? input_.space() : sizeof bytes;
  const long got = device_.readInput(bytes, room, timeout);
  if (got < 0) return false;
  input_.takeBytes(bytes, static_cast<size_t>(got), clockMs());
  input_.checkTimeout(clockMs());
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
