// The DOS program SYSSWAP.COM: builds the five DOS platform components and runs the core.
// Relies on start.S (memory, constructors, exit with main's result), break_handlers.S,
// start_directory.S and dos_probes.S (the usage and a refusal written to standard output).
#include "app/options.h"
#include "app/start_up.h"
#include "platform/dos/dos_console.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_interpreter.h"
#include "platform/dos/dos_machine.h"
#include "platform/dos/dos_mouse.h"
#include "platform/dos/dos_output.h"
#include "platform/dos/dos_probes.h"
#include "program/program.h"

extern "C" __attribute__((regparm(0))) void installBreakHandlers();
extern "C" __attribute__((regparm(0))) void keepStartDirectory();
extern "C" __attribute__((regparm(0))) void giveBackStartDirectory();

namespace {
void printLine(const char* line) {
  unsigned length = 0;
  while (line[length]) ++length;
  fileCall(0x4000, kStandardOutput, static_cast<uint16_t>(length), line);
  fileCall(0x4000, kStandardOutput, 2, "\r\n");
}

constexpr int kRunOn = -1;

// The options of the command tail. The usage and a refusal are plain DOS output that touches
// nothing else, and their exit status is the result; kRunOn when the program runs on.
int takeOptions(const DosMachine& machine, int16_t& timeoutSeconds) {
  Text tail;
  machine.commandTail(tail);
  const Options options = parseOptions(tail);
  if (options.action == Options::Action::Usage) {
    for (const char* const* line = kUsageLines; *line; ++line) printLine(*line);
    return 0;
  }
  if (options.action == Options::Action::Refuse) {
    printLine(options.refusal.c_str());
    return 1;
  }
  timeoutSeconds = options.timeoutSeconds;
  return kRunOn;
}
}  // namespace

int main() {
  static DosMachine machine;
  int16_t timeoutSeconds = 0;
  const int status = takeOptions(machine, timeoutSeconds);
  if (status != kRunOn) return status;
  keepStartDirectory();  // the command tail is read: its place holds the directory now
  installBreakHandlers();
  static DosConsole console;
  static DosInterpreter interpreter(machine, console);
  static DosMouse mouse;
  static DosFiles files;
  static const Platform platform{console, interpreter, mouse, machine, files};
  // Last in the program's memory (dos.ld): all of it but the list can be lent to the COPYs.
  static MenuTable menuTable __attribute__((section(".lendable")));
  static Program program(platform, menuTable);
  program.countdown.seconds = timeoutSeconds;
  // An ending with a message has shown it on the screen already. A restart never comes back
  // here, and the keyboard never runs out on a real PC: every return to DOS after the menu has
  // status 0.
  runSysSwap(program);
  machine.holdStops(false);  // an ending during a switch leaves its keyboard hook in place
  giveBackStartDirectory();
  return 0;
}
