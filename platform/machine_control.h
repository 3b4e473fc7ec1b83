// Interface: DOS environment, disk buffers, the BIOS keyboard flags, the machine restart and the
// memory lent to child programs.
// Relies on platform/status.h and text.h; addresses and values are fixed in platform/bios.h.
#pragma once

#include "platform/status.h"
#include "platform/text.h"

enum class RestartKind : uint8_t { Warm, Cold };

class MachineControl {
 public:
  // The variable's value exactly as stored, empty when unset.
  virtual void environmentValue(const char* name, Text& value) = 0;
  virtual void diskReset() = 0;          // INT 21h AX=0D00h
  virtual void clearKeyboardFlags() = 0;  // 00h to 0000:0417
  // Writes the reset flag bytes in order and resets the PC (platform/restart_sequence.h).
  // Returns only where the machine is hosted (the run then ends as a restart).
  virtual void restartMachine(RestartKind kind) = 0;
  // While held, the host's requests to stop the program (hang-up, terminate, quit, Ctrl+Break to
  // a child) wait or are dropped until the hold ends: the switch must not be cut off half-way.
  virtual void holdStops(bool held) = 0;
  // The last `bytes` of the program's memory, from `from`, go to the child programs it runs from
  // now on: what they held is lost. A platform that cannot lend them keeps them; nothing else
  // changes then.
  virtual void lendMemory(void* from, unsigned bytes) = 0;
  // Takes lent memory back, whatever a child left in it; fails when another program holds it now.
  virtual Status reclaimMemory() = 0;

 protected:
  ~MachineControl() = default;
};
