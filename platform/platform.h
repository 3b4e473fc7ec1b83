// The bundle of the five platform components that each main() builds and hands to the core.
// Relies on the five interfaces beside it.
#pragma once

#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/machine_control.h"
#include "platform/mouse_driver.h"
#include "platform/text_file.h"

struct Platform {
  Console& console;
  CommandInterpreter& interpreter;
  MouseDriver& mouse;
  MachineControl& machine;
  TextFile& files;
};
