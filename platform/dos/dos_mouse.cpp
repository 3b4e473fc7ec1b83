// MouseDriver for DOS: probes the interrupt 33h vector and calls the driver with AX alone.
// Relies on far_memory.h, interrupt.h and platform/bios.h.
#include "platform/dos/dos_mouse.h"

#include "platform/bios.h"
#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt.h"

bool DosMouse::mouseDriverPresent() {
  const uint16_t offset = far_memory::readWord(0x0000, bios::kMouseVectorOffset);
  const uint16_t segment = far_memory::readWord(0x0000, bios::kMouseVectorOffset + 2);
  if (segment == 0 && offset == 0) return false;
  // A vector left pointing at a bare IRET stub is no driver.
  const uint16_t probe = static_cast<uint16_t>(offset + 2);
  return far_memory::readByte(segment, probe) != bios::kIretOpcode;
}

uint16_t DosMouse::mouseReset() { return callInterrupt<0x33>(0x0000).ax; }

void DosMouse::mouseHidePointer() { issueInterrupt<0x33>(0x0002); }

uint16_t DosMouse::mouseButtons() { return callInterrupt<0x33>(0x0003).bx; }

int16_t DosMouse::mouseMotionY() { return static_cast<int16_t>(callInterrupt<0x33>(0x000B).dx); }
