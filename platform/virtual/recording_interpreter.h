// Implements: a command interpreter that reports each command line before another one runs it.
// Relies on the CommandInterpreter interface; used by the virtual PC for its transcript.
#pragma once

#include <ostream>

#include "platform/command_interpreter.h"

class RecordingInterpreter final : public CommandInterpreter {
 public:
  RecordingInterpreter(CommandInterpreter& inner, std::ostream* transcript)
      : inner_(inner), transcript_(transcript) {}
  Status runCommand(const Text& line) override {
    if (transcript_) *transcript_ << "command " << line.c_str() << '\n';
    return inner_.runCommand(line);
  }

 private:
  CommandInterpreter& inner_;
  std::ostream* transcript_;
};
