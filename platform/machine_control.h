// Interface: DOS environment, disk buffers, the BIOS keyboard flags and the machine restart.
// Relies on platform/text.h; the absolute addresses and values are fixed in platform/bios.h.
#pragma once

#include "platform/text.h"

enum class RestartKind : uint8_t { Warm, Cold };

class MachineControl {
 public:
  // The variable's value exactly as stored, empty when unset.
  virtual void environmentValue(const char* name, Text& value) = 0;
  virtual void diskReset() = 0;          // INT 21h AX=0D00h
  virtual void clearKeyboardFlags() = 0;  // 00h to 0000:0417
  // Writes the reset flag bytes in order and jumps to the BIOS reset entry.
  // Returns only where the machine is hosted (the run then ends as a restart).
  virtual void restartMachine(RestartKind kind) = 0;
  // While held, the host's requests to stop the program (hang-up, terminate, quit) wait until the
  // hold ends: the switch must not be cut off half-way. DOS needs nothing: its breaks are ignored.
  virtual void holdStops(bool held) = 0;

 protected:
  ~MachineControl() = default;
};
