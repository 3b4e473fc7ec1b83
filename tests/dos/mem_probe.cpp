// MEMFREE.COM, a probe of tools/bench_dos.sh: how much memory DOS could give a program started
// now. INT 21h AH=48h asked for FFFFh paragraphs fails and names the largest free block in BX.
// Started plainly, it writes the figure to standard output and, when MEMFREE_LOG names a file,
// appends it there too (as the stand-in Stacker utility its output lands in a file that SysSWAP
// deletes). Started as the command interpreter (COMSPEC names it; its tail is "/C line"), it
// appends the figure and the line to MEMFREE_LOG only, then runs the interpreter MEMFREE_SHELL
// names with the same tail and ends with that one's exit code: the line still runs, and the
// figure is the one that interpreter would have seen.
// Relies on DosMachine for the environment and the tail, dos_exec.S for EXEC and on the DOS
// runtime of platform/dos.
#include "platform/dos/dos_exec.h"
#include "platform/dos/dos_machine.h"
#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt.h"

namespace {
constexpr uint16_t kPspFcb1 = 0x005C, kPspFcb2 = 0x006C, kPspTail = 0x0080;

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

// Whether the tail, from its first non-space at `start`, is an interpreter's "/C line".
bool interpreterTail(const Text& tail, unsigned& start) {
  start = 0;
  while (tail[start] == ' ') ++start;
  return tail[start] == '/' && (tail[start + 1] == 'C' || tail[start + 1] == 'c');
}

// The interpreter MEMFREE_SHELL names, given this program's own tail at PSP:80h as DOS left it;
// its exit code, or 1 with the reason on standard output when it cannot be started.
int runShell(DosMachine& machine) {
  Text shell;
  machine.environmentValue("MEMFREE_SHELL", shell);
  const uint16_t psp = far_memory::pspSegment();
  const ExecParameters parameters = {0, kPspTail, psp, kPspFcb1, psp, kPspFcb2, psp};
  const uint16_t error = dosExec(far_memory::dataSegment(), address(shell.c_str()), &parameters);
  if (error) {
    Text line("MEMFREE: the interpreter named by MEMFREE_SHELL cannot be started, DOS error ");
    line.appendNumber(error);
    line.append("\r\n");
    write(1, line);
    return 1;
  }
  CpuRegisters r;
  r.ax = 0x4D00;  // AL: the child's exit code
  callInterrupt<0x21>(r);
  return r.ax & 0xFF;
}
}  // namespace

int main() {
  static DosMachine machine;
  CpuRegisters r;
  r.ax = 0x4800;
  r.bx = 0xFFFF;
  callInterrupt<0x21>(r);
  Text line("Largest free block: ");
  line.appendNumber(static_cast<uint32_t>(r.bx) * 16);
  line.append(" bytes");
  Text tail, log;
  machine.commandTail(tail);
  machine.environmentValue("MEMFREE_LOG", log);
  unsigned start;
  if (interpreterTail(tail, start)) {
    line.append(" as the interpreter of ");
    line.append(tail.c_str() + start, tail.length() - start);
    line.append("\r\n");
    if (!log.empty()) appendTo(log, line);
    return runShell(machine);
  }
  line.append("\r\n");
  write(1, line);
  if (!log.empty()) appendTo(log, line);
  return 0;
}
