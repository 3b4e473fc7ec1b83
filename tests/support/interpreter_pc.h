// The whole program on a VirtualRun's drive C:, with a command interpreter of the test's own in
// front of the host's: for what happens while a command runs, which a script cannot make.
#pragma once

#include <memory>

#include "app/start_up.h"
#include "platform/host/host_files.h"
#include "platform/host/host_interpreter.h"
#include "platform/virtual/key_names.h"
#include "program/program.h"
#include "support/virtual_run.h"

struct InterpreterPc {
  // SYSSWAP=C:\BOOT, and Enter pressed for the menu.
  explicit InterpreterPc(VirtualRun& files)
      : drives({{'C', files.mapDrive('C')}}), hostFiles(drives), host(drives, console) {
    machine.setEnvironment("SYSSWAP", "C:\\BOOT");
    RawKey enter;
    rawKeyForName("ENTER", 0, enter);
    console.press(enter);
  }
  // Runs the program with `interpreter`, which passes the lines on to `host`. Without a script
  // every wait for input ends the run.
  Outcome run(CommandInterpreter& interpreter) {
    const auto menuTable = std::make_unique<MenuTable>();
    auto program = std::make_unique<Program>(
        Platform{console, interpreter, mouse, machine, hostFiles}, *menuTable);
    return runSysSwap(*program);
  }

  HostDrives drives;
  HostFiles hostFiles;
  VirtualConsole console;
  HostInterpreter host;
  VirtualMouse mouse;
  VirtualMachine machine;
};
