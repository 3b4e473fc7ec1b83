// SCRTEXT.COM, a test helper run in DOSBox: writes the characters of the 25 screen rows to
// standard output, one CR LF line per row, so a test can read the screen a program left.
// Relies on a colour text screen at B800:0000 and on the DOS runtime of platform/dos.
#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt.h"

int main() {
  constexpr int kRows = 25, kColumns = 80;
  char line[kColumns + 2];
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column)
      line[column] = static_cast<char>(
          far_memory::readByte(0xB800, static_cast<uint16_t>((row * kColumns + column) * 2)));
    line[kColumns] = '\r';
    line[kColumns + 1] = '\n';
    CpuRegisters r;
    r.ax = 0x4000;
    r.bx = 1;  // standard output
    r.cx = sizeof line;
    r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(line));
    callInterrupt<0x21>(r);
  }
  return 0;
}
