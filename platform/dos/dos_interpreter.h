// CommandInterpreter for DOS: runs COMSPEC with "/C " and the line as a child program (EXEC).
// Relies on DosMachine for COMSPEC and the environment, DosConsole for the cursor afterwards.
#pragma once

#include "platform/command_interpreter.h"
#include "platform/dos/dos_console.h"
#include "platform/dos/dos_machine.h"

class DosInterpreter final : public CommandInterpreter {
 public:
  // constexpr: built at link time, with no guard and no start-up code of its own.
  constexpr DosInterpreter(DosMachine& machine, DosConsole& console)
      : machine_(machine), console_(console) {}
  Status runCommand(const Text& line) override;
  // The largest free block (INT 21h AH=48h), and what DOS needs to load the program: an .EXE's
  // load image and minimum allocation, a .COM's bytes, either with the 256-byte PSP.
  void memoryForStart(const Text& program, uint32_t& freeBytes, uint32_t& neededBytes) override;

 private:
  DosMachine& machine_;
  DosConsole& console_;
};
