// Interface: the DOS command interpreter that runs one command line as a child process.
// Relies on platform/status.h and platform/text.h.
#pragma once

#include <stdint.h>

#include "platform/status.h"
#include "platform/text.h"

// The longest command line the interpreter accepts.
constexpr unsigned kCommandLineLimit = 124;
// The interpreter DOS starts when COMSPEC is not set.
constexpr const char* kDefaultInterpreter = "\\COMMAND.COM";

class CommandInterpreter {
 public:
  // Runs the line and waits for its end; fails only when the interpreter cannot be started.
  virtual Status runCommand(const Text& line) = 0;
  // After a start of `program` that failed with "Out of memory": the bytes a program could have
  // now, and the bytes it needs to be started; `neededBytes` 0 where the platform cannot tell.
  virtual void memoryForStart(const Text& /*program*/, uint32_t& freeBytes, uint32_t& neededBytes) {
    freeBytes = neededBytes = 0;
  }

 protected:
  ~CommandInterpreter() = default;
};
