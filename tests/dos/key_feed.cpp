// FEEDKEYS.COM, a test helper run in DOSBox: puts key presses into the BIOS keyboard buffer, so
// the program started next reads them as typed. Its arguments are the key words as INT 16h
// AH=10h returns them, in hexadecimal: FEEDKEYS 5000 1C0D is keypad Down, then Enter.
// Relies on INT 16h AH=05h and on the DOS runtime of platform/dos.
#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt.h"

namespace {
constexpr uint16_t kPspTailLength = 0x80, kPspTail = 0x81;

int hexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

int main() {
  const uint16_t psp = far_memory::pspSegment();
  const uint16_t end = kPspTail + far_memory::readByte(psp, kPspTailLength);
  uint16_t word = 0;
  int digits = 0;
  for (uint16_t at = kPspTail; at <= end; ++at) {
    const int digit = at < end ? hexDigit(far_memory::readByte(psp, at)) : -1;
    if (digit >= 0) {
      word = static_cast<uint16_t>(word << 4 | digit);
      ++digits;
      continue;
    }
    if (digits) {
      CpuRegisters r;
      r.ax = 0x0500;
      r.cx = word;
      callInterrupt<0x16>(r);
      if (r.ax & 0xFF) return 1;  // the buffer is full
    }
    word = 0;
    digits = 0;
  }
  return 0;
}
