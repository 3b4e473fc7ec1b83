// The DOS program SYSSWAP.COM: builds the five DOS platform components and runs the core.
// Relies on start.S (memory, constructors, exit with main's result) and break_handlers.S.
#include "app/program.h"
#include "platform/dos/dos_console.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_interpreter.h"
#include "platform/dos/dos_machine.h"
#include "platform/dos/dos_mouse.h"

extern "C" void installBreakHandlers();

int main() {
  installBreakHandlers();
  static DosConsole console;
  static DosMachine machine;
  static DosInterpreter interpreter(machine, console);
  static DosMouse mouse;
  static DosFiles files;
  static Program program(Platform{console, interpreter, mouse, machine, files});
  // An ending with a message has shown it on the screen already. A restart never comes back
  // here, and the keyboard never runs out on a real PC: every return to DOS has status 0.
  runSysSwap(program);
  return 0;
}
