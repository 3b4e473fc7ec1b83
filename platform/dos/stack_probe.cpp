// Benchmark build only (SWPROBE.COM): how deep the stack of a run went. The stack is filled with
// a pattern before main runs; afterwards the lowest byte that changed marks the deepest point,
// and the figure goes into the file that the environment variable STACKUSE names, else into
// STACKUSE.TXT in the current directory (a run whose home directory cannot be written names one).
// Relies on ld --wrap=main (start.S then calls __wrap_main), on the symbols of dos.ld and on
// DosMachine for the environment.
#include <stdint.h>

#include "platform/dos/dos_machine.h"
#include "platform/dos/dos_output.h"
#include "platform/dos/interrupt.h"

extern "C" char __bss_end[], __stack_top[];
extern "C" int __real_main();

namespace {
constexpr uint8_t kPattern = 0x5A;
constexpr uint16_t kProbeFrame = 64;  // the bytes in use below this function's own frame

// Kept out of __wrap_main, whose own frame then adds only a few bytes to the figure.
__attribute__((noinline)) void writeStackUse(unsigned bytes) {
  char text[16];
  int n = sizeof text;
  text[--n] = '\n';
  text[--n] = '\r';
  do {
    text[--n] = static_cast<char>('0' + bytes % 10);
    bytes /= 10;
  } while (bytes);
  Text path;
  DosMachine().environmentValue("STACKUSE", path);
  if (path.empty()) path.assign("STACKUSE.TXT");
  CpuRegisters r;
  r.ax = 0x3C00;
  r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(path.c_str()));
  callInterrupt<0x21>(r);
  if (r.carry) return;
  const uint16_t handle = r.ax;
  writeToHandle(handle, text + n, static_cast<unsigned>(sizeof text - n));
  r = CpuRegisters();
  r.ax = 0x3E00;
  r.bx = handle;
  callInterrupt<0x21>(r);
}
}  // namespace

extern "C" int __wrap_main() {
  uint32_t sp;
  asm volatile("movl %%esp, %0" : "=r"(sp));
  for (char* p = __bss_end; p < reinterpret_cast<char*>(sp - kProbeFrame); ++p)
    *reinterpret_cast<volatile char*>(p) = static_cast<char>(kPattern);
  const int status = __real_main();
  const char* deepest = __bss_end;
  while (deepest < __stack_top && static_cast<uint8_t>(*deepest) == kPattern) ++deepest;
  writeStackUse(static_cast<unsigned>(__stack_top - deepest));
  return status;
}
