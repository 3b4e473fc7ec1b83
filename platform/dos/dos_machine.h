// MachineControl for DOS: the environment block, the DOS disk reset, BIOS flags, the restart and
// the program's memory block.
// Relies on the PSP of a .COM program, the addresses of platform/bios.h, break_handlers.S and the
// block bounds of dos.ld.
#pragma once

#include "platform/machine_control.h"

class DosMachine final : public MachineControl {
 public:
  void environmentValue(const char* name, Text& value) override;
  void diskReset() override;
  void clearKeyboardFlags() override;
  // Never returns: the BIOS starts the machine again.
  void restartMachine(RestartKind kind) override;
  // Ctrl+Break and Ctrl+C are ignored for the whole run (break_handlers.S); while stops are held
  // they are also kept from the child COMMAND.COM of each COPY, which would stop it.
  void holdStops(bool held) override;
  // The memory block shrinks to end at `from` when the lent bytes are its end, and grows back.
  void lendMemory(void* from, unsigned bytes) override;
  Status reclaimMemory() override;
  // The command tail the program was started with (PSP:80h is its length, the text follows).
  void commandTail(Text& tail) const;
  // The segment of the program's environment block, as the PSP holds it.
  uint16_t environmentSegment() const;
  // Where the value of `name` starts in that block, ended by 00h; 0 when `name` is not set (a
  // value never starts there: its name and "=" come first).
  uint16_t environmentValueAt(const char* name) const;

 private:
  bool lent_ = false;
};
