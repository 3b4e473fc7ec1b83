// MEMFREE.COM, a probe of tools/bench_dos.sh: how much memory DOS could give a program started
// now. INT 21h AH=48h asked for FFFFh paragraphs fails and names the largest free block in BX.
// The figure goes to standard output and, when MEMFREE_LOG names a file, is appended there too
// (as the stand-in Stacker utility its output lands in a file that SysSWAP deletes).
// Relies on DosMachine for the environment and on the DOS runtime of platform/dos.
#include "platform/dos/dos_machine.h"
#include "platform/dos/interrupt.h"

namespace {
uint16_t address(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

void write(uint16_t handle, const Text& text) {
  CpuRegisters r;
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = static_cast<uint16_t>(text.length());
  r.dx = address(text.c_str());
  callInterrupt<0x21>(r);
}

void appendTo(const Text& path, const Text& line) {
  CpuRegisters r;
  r.ax = 0x3D01;  // open for writing, or else create
  r.dx = address(path.c_str());
  callInterrupt<0x21>(r);
  if (r.carry) {
    r = CpuRegisters();
    r.ax = 0x3C00;
    r.dx = address(path.c_str());
    callInterrupt<0x21>(r);
    if (r.carry) return;
  }
  const uint16_t handle = r.ax;
  r = CpuRegisters();
  r.ax = 0x4202;  // to the end
  r.bx = handle;
  callInterrupt<0x21>(r);
  write(handle, line);
  r = CpuRegisters();
  r.ax = 0x3E00;
  r.bx = handle;
  callInterrupt<0x21>(r);
}

void appendNumber(Text& text, uint32_t n) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  while (count) text.append(digits[--count]);
}
}  // namespace

int main() {
  static DosMachine machine;
  CpuRegisters r;
  r.ax = 0x4800;
  r.bx = 0xFFFF;
  callInterrupt<0x21>(r);
  Text line("Largest free block: ");
  appendNumber(line, static_cast<uint32_t>(r.bx) * 16);
  line.append(" bytes\r\n");
  write(1, line);
  Text log;
  machine.environmentValue("MEMFREE_LOG", log);
  if (!log.empty()) appendTo(log, line);
  return 0;
}
