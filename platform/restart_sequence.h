// The restart of a PC through its BIOS, step by step, for the platforms that model one.
// Relies on platform/bios.h for the addresses and values; `Pc` carries out the steps:
//   poke(segment, offset, value), writeCmos(index, value),
//   resetThroughController(): false when the PC still runs a short while after asking,
//   jumpToResetEntry().
#pragma once

#include "platform/bios.h"
#include "platform/machine_control.h"

// The BIOS reads the reset flag word when it starts again: 1234h skips the memory test. The
// keyboard controller's reset line resets the processor even under a virtual-8086 memory
// manager, which would catch a jump into the BIOS and restart in its own way; the jump is left
// for a PC whose controller does not reset it.
template <class Pc>
void restartThroughBios(Pc& pc, RestartKind kind) {
  pc.poke(0, bios::kResetFlagLowOffset, bios::kResetFlagLow);
  pc.poke(0, bios::kResetFlagHighOffset,
          kind == RestartKind::Warm ? bios::kResetFlagHighWarm : bios::kResetFlagHighCold);
  // At its reset entry an AT BIOS reads the CMOS shutdown byte before anything else: only 0 is
  // a normal start; 05h, 09h and 0Ah resume through 0040:0067, as programs leaving protected
  // mode by a reset ask. Such a value left behind would skip the start-up altogether.
  pc.writeCmos(bios::kCmosShutdownStatus, bios::kShutdownNormalPost);
  if (pc.resetThroughController()) return;
  pc.jumpToResetEntry();
}
