// The core on a virtual console over in-memory files, with an interpreter that only records:
// what every fuzz target that drives a core operation builds for each input.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/virtual/memory_files.h"
#include "platform/virtual/virtual_pc.h"
#include "program/program.h"

// Runs nothing: every command line succeeds and is kept.
class CommandLog final : public CommandInterpreter {
 public:
  Status runCommand(const Text& line) override;
  std::vector<std::string> lines;
};

class FuzzPc {
 public:
  FuzzPc();
  // Runs `body` as the program's start-up; no error handler is installed, so a failure that is
  // not caught ends the run with its message.
  Outcome run(Action body) { return program->rt.run(body); }

  VirtualConsole console;
  VirtualMouse mouse;
  VirtualMachine machine;
  MemoryFiles files;
  CommandLog commands;
  MenuTable menuTable;
  std::unique_ptr<Program> program;
};

// The fuzz input as bytes of a text.
std::string bytesOf(const uint8_t* data, size_t size);
// Stops the fuzzer with a report when an invariant does not hold.
void require(bool holds, const char* invariant);
