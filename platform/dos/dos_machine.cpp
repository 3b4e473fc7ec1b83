// MachineControl for DOS: looks variables up in the environment block named by PSP:2Ch, flushes
// the disk buffers, clears the keyboard flags, restarts through the keyboard controller (or the
// BIOS reset entry, should the controller not reset the PC), holds the break keys from child
// programs while a switch runs, and shrinks the program's memory block for them and grows it back.
// Relies on far_memory.h, interrupt.h, platform/bios.h, restart_sequence.h, break_handlers.S and
// dos.ld's bounds.
#include "platform/dos/dos_machine.h"

#include "platform/bios.h"
#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt.h"
#include "platform/restart_sequence.h"

extern "C" char __program_end[], __data_paragraph[], __program_paragraphs[];

namespace {
constexpr uint16_t kPspEnvironment = 0x002C;
constexpr uint16_t kEnvironmentLimit = 0x8000;  // DOS keeps an environment below 32 KB
constexpr uint16_t kPspTailLength = 0x0080;
constexpr uint8_t kTailLimit = 127;
constexpr uint16_t kNotEnoughMemory = 8;

// INT 21h AH=4Ah on the program's own block, which starts at the PSP; 0 or the DOS error code.
uint16_t resizeBlock(uint16_t paragraphs) {
  uint16_t ax = 0x4A00;
  bool carry;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w[psp], %%es\n\t"
      "int $0x21\n\t"
      "popw %%es"
      : "+a"(ax), "+b"(paragraphs), "=@ccc"(carry)
      : [psp] "r"(far_memory::pspSegment())
      : "memory");
  return carry ? ax : 0;
}

// A linker symbol that stands for a number, not an address.
uint16_t linkedNumber(const char* symbol) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(symbol));
}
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

uint16_t DosMachine::environmentValueAt(const char* name) const {
  const uint16_t segment = environmentSegment();
  // The block is a list of NAME=value strings, each ended by 00h, the list by an empty string.
  uint16_t entry = 0;
  while (entry < kEnvironmentLimit && far_memory::readByte(segment, entry) != 0) {
    uint16_t at = entry;
    const char* n = name;
    while (*n && far_memory::readByte(segment, at) == static_cast<uint8_t>(*n)) ++n, ++at;
    if (*n == 0 && far_memory::readByte(segment, at) == '=') return static_cast<uint16_t>(at + 1);
    while (at < kEnvironmentLimit && far_memory::readByte(segment, at) != 0) ++at;
    entry = static_cast<uint16_t>(at + 1);
  }
  return 0;
}

void DosMachine::environmentValue(const char* name, Text& value) {
  value.clear();
  const uint16_t segment = environmentSegment();
  uint8_t c;
  for (uint16_t at = environmentValueAt(name);
       at && at < kEnvironmentLimit && (c = far_memory::readByte(segment, at)) != 0; ++at)
    value.append(static_cast<char>(c));
}

extern "C" __attribute__((regparm(0))) void holdBreakKeys();
extern "C" __attribute__((regparm(0))) void releaseBreakKeys();

void DosMachine::holdStops(bool held) {
  if (held)
    holdBreakKeys();
  else
    releaseBreakKeys();
}


void DosMachine::lendMemory(void* from, unsigned bytes) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(from);
  // Only the end of the block can go: anything else stays the program's.
  if (start + bytes != reinterpret_cast<uintptr_t>(__program_end)) return;
  const uint16_t kept = static_cast<uint16_t>(linkedNumber(__data_paragraph) + (start + 15) / 16);
  if (resizeBlock(kept) == 0) lent_ = true;
}

Status DosMachine::reclaimMemory() {
  if (!lent_) return Status();
  // A refusal leaves the block as it was: it is still lent, and nothing past it may be touched.
  const uint16_t error = resizeBlock(linkedNumber(__program_paragraphs));
  if (error == kNotEnoughMemory) return Status::failure(dos_error::kOutOfMemory);
  if (error) return Status::failure(dos_error::kIllegalFunctionCall);
  lent_ = false;
  return Status();
}

void DosMachine::diskReset() { issueInterrupt<0x21>(0x0D00); }

void DosMachine::clearKeyboardFlags() {
  far_memory::writeByte(0x0000, bios::kKeyboardFlagsOffset, 0x00);
}

namespace {
uint8_t readPort(uint8_t port) {
  uint8_t value;
  asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(static_cast<uint16_t>(port)));
  return value;
}

void writePort(uint8_t port, uint8_t value) {
  asm volatile("outb %0, %w1" : : "a"(value), "Nd"(static_cast<uint16_t>(port)));
}

// The steps of restartThroughBios on the PC itself. A read of an ISA port takes about a
// microsecond whatever the processor, so 65536 of them bound each wait to a fraction of a second:
// a PC without a working controller (its status port reads FFh) restarts all the same.
struct DosPc {
  static void poke(uint16_t segment, uint16_t offset, uint8_t value) {
    far_memory::writeByte(segment, offset, value);
  }
  static void writeCmos(uint8_t index, uint8_t value) {
    writePort(bios::kCmosIndexPort, index);
    writePort(bios::kCmosDataPort, value);
  }
  static bool resetThroughController() {
    uint16_t reads = 0;
    while ((readPort(bios::kControllerStatusPort) & bios::kControllerInputFull) && --reads) {
    }
    writePort(bios::kControllerStatusPort, bios::kControllerPulseReset);
    reads = 0;
    do readPort(bios::kControllerStatusPort);
    while (--reads);
    return false;
  }
  [[noreturn]] static void jumpToResetEntry() {
    asm volatile("ljmpw %0, $0x0000" : : "i"(bios::kResetSegment));
    __builtin_unreachable();
  }
};
}  // namespace

void DosMachine::restartMachine(RestartKind kind) {
  DosPc pc;
  restartThroughBios(pc, kind);
  __builtin_unreachable();
}
