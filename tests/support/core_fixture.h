// The core on a virtual PC without a script: tests drive the runtime and single operations.
#pragma once

#include <memory>
#include <string>

#include "platform/host/host_drives.h"
#include "platform/host/host_files.h"
#include "platform/host/host_interpreter.h"
#include "platform/virtual/virtual_pc.h"
#include "program/program.h"

class CoreFixture {
 public:
  CoreFixture();
  ~CoreFixture();

  std::string hostPath(const std::string& relative) const { return root_ + "/" + relative; }
  void writeFile(const std::string& relative, const std::string& bytes);
  // Runs `body` as the program's start-up; returns how the run ended.
  Outcome run(Action body);
  Program& program() { return *program_; }

  VirtualConsole console;
  VirtualMouse mouse;
  VirtualMachine machine;

 private:
  std::string root_;
  std::unique_ptr<HostDrives> drives_;
  std::unique_ptr<HostFiles> files_;
  std::unique_ptr<HostInterpreter> interpreter_;
  std::unique_ptr<ChildMemoryUse> children_;
  MenuTable menuTable_;
  std::unique_ptr<Program> program_;
};
