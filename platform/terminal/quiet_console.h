// Implements: the console of `sysswap --query`, which shows nothing and takes no key, so that
// the terminal is left as it is and standard output may be a pipe.
// Relies on GridConsole for the writing rules the core expects and on the steady clock.
#pragma once

#include <chrono>

#include "platform/cell_console.h"
#include "platform/host/interpreter_output.h"

class QuietConsole final : public GridConsole, public InterpreterOutput {
 public:
  void setTextMode() override {}
  void beep() override {}
  bool readRawKey(RawKey&) override { return false; }
  uint32_t clockMs() override {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  // No key will ever come: a wait ends the run.
  bool idle(Wait) override { return false; }
  void print(const char*, unsigned) override {}
  void clearAll() override {}
};
