// Implements: COMSPEC on the virtual PC. The built-in interpreter stands for the program COMSPEC
// names, but only when that program is there: one that names no file on the mapped drives
// cannot be started, as DOS's EXEC fails ("File not found", or "Path not found" for a missing
// directory or drive). An unset COMSPEC leaves the built-in interpreter as it is.
// Relies on HostDrives to look the name up and on MachineControl for the environment.
#pragma once

#include "platform/command_interpreter.h"
#include "platform/host/host_drives.h"
#include "platform/machine_control.h"

class ComspecInterpreter final : public CommandInterpreter {
 public:
  ComspecInterpreter(CommandInterpreter& inner, MachineControl& machine, const HostDrives& drives)
      : inner_(inner), machine_(machine), drives_(drives) {}

  Status runCommand(const Text& line) override {
    Text comspec;
    machine_.environmentValue("COMSPEC", comspec);
    if (!comspec.empty()) {
      ResolvedPath program;
      const Status found = drives_.resolve(comspec, program);
      if (found.failed() && Text(found.error()) == dos_error::kPathNotFound) return found;
      if (found.failed() || program.kind != PathKind::File)
        return Status::failure(dos_error::kFileNotFound);
    }
    return inner_.runCommand(line);
  }

 private:
  CommandInterpreter& inner_;
  MachineControl& machine_;
  const HostDrives& drives_;
};
