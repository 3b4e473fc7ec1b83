// CommandInterpreter on the host: the built-in stand-in for COMMAND.COM.
// Relies on HostDrives (drives and current directories), InterpreterOutput (the screen) and
// POSIX posix_spawn for programs; no part of a command line is ever handed to a shell.
#pragma once

#include <string>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/host/host_drives.h"
#include "platform/host/interpreter_output.h"

// Carries out: "X:" (drive change), CD/CHDIR, COPY, DEL/ERASE, CLS, redirection ">file",
// ">>file", ">NUL" and "<file" anywhere after the command, and programs named by a DOS path
// (tried as given, then with .COM and .EXE appended), run directly as host executables.
// COPY and an output file are written beside the target and take its name only when whole (see
// ReplacingWrite). A directory, link, FIFO, socket or device where a file is wanted is named in
// its own message, "C:\X is not a file"; COPY writes into a directory only when the
// destination is written as one ("D:", "C:\BOOT\", "..").
class HostInterpreter : public CommandInterpreter {
 public:
  HostInterpreter(HostDrives& drives, InterpreterOutput& output)
      : drives_(drives), output_(output) {}

  // Fails only when the interpreter cannot do its work at all: a line over kCommandLineLimit
  // characters ("Illegal function call"), no memory or processes left to start a program
  // ("Out of memory"), or a host fault. A command that fails prints its DOS message and the
  // result is still success.
  Status runCommand(const Text& line) override;

 private:
  class Sink;
  // The command without its redirections, its output going to `sink`.
  Status runBare(const std::string& command, Sink& sink, int standardInput);
  void changeDrive(char letter, Sink& sink);
  void changeDirectory(const std::vector<std::string>& args, Sink& sink);
  void copy(const std::vector<std::string>& args, Sink& sink);
  void del(const std::vector<std::string>& args, Sink& sink);
  Status runProgram(const std::string& name, const std::vector<std::string>& args, Sink& sink,
                    int standardInput);

  HostDrives& drives_;
  InterpreterOutput& output_;
};
