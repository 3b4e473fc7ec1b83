// MachineControl for DOS: looks variables up in the environment block named by PSP:2Ch, flushes
// the disk buffers, clears the keyboard flags, restarts through the BIOS reset entry, and holds
// the break keys from child programs while a switch runs.
// Relies on far_memory.h, interrupt.h, platform/bios.h and break_handlers.S.
#include "platform/dos/dos_machine.h"

#include "platform/bios.h"
#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt.h"

namespace {
constexpr uint16_t kPspEnvironment = 0x002C;
constexpr uint16_t kEnvironmentLimit = 0x8000;  // DOS keeps an environment below 32 KB
constexpr uint16_t kPspTailLength = 0x0080;
constexpr uint8_t kTailLimit = 127;
}  // namespace

void DosMachine::commandTail(Text& tail) const {
  tail.clear();
  const uint16_t psp = far_memory::pspSegment();
  uint8_t length = far_memory::readByte(psp, kPspTailLength);
  if (length > kTailLimit) length = kTailLimit;
  for (uint16_t i = 0; i < length; ++i) {
    const char c = static_cast<char>(far_memory::readByte(psp, kPspTailLength + 1 + i));
    if (c == '\r') break;
    tail.append(c);
  }
}

uint16_t DosMachine::environmentSegment() const {
  return far_memory::readWord(far_memory::pspSegment(), kPspEnvironment);
}

void DosMachine::environmentValue(const char* name, Text& value) {
  value.clear();
  const uint16_t segment = environmentSegment();
  // The block is a list of NAME=value strings, each ended by 00h, the list by an empty string.
  uint16_t entry = 0;
  while (entry < kEnvironmentLimit && far_memory::readByte(segment, entry) != 0) {
    uint16_t at = entry;
    const char* n = name;
    while (*n && far_memory::readByte(segment, at) == static_cast<uint8_t>(*n)) ++n, ++at;
    const bool match = *n == 0 && far_memory::readByte(segment, at) == '=';
    if (match) ++at;
    uint8_t c;
    while (at < kEnvironmentLimit && (c = far_memory::readByte(segment, at)) != 0) {
      if (match) value.append(static_cast<char>(c));
      ++at;
    }
    if (match) return;
    entry = static_cast<uint16_t>(at + 1);
  }
}

extern "C" __attribute__((regparm(0))) void holdBreakKeys();
extern "C" __attribute__((regparm(0))) void releaseBreakKeys();

void DosMachine::holdStops(bool held) {
  if (held)
    holdBreakKeys();
  else
    releaseBreakKeys();
}

void DosMachine::diskReset() { issueInterrupt<0x21>(0x0D00); }

void DosMachine::clearKeyboardFlags() {
  far_memory::writeByte(0x0000, bios::kKeyboardFlagsOffset, 0x00);
}

void DosMachine::restartMachine(RestartKind kind) {
  far_memory::writeByte(0x0000, bios::kResetFlagLowOffset, bios::kResetFlagLow);
  far_memory::writeByte(0x0000, bios::kResetFlagHighOffset,
                        kind == RestartKind::Warm ? bios::kResetFlagHighWarm
                                                  : bios::kResetFlagHighCold);
  asm volatile("ljmpw %0, $0x0000" : : "i"(bios::kResetSegment));
  __builtin_unreachable();
}
