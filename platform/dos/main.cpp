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
// `text` on standard output, each of its lines (ended by a line feed or the text's end) ended
// as DOS ends one.
void printLines(const char* text) {
  for (;;) {
    unsigned length = 0;
    while (text[length] && text[length] != '\n') ++length;
    fileCall(0x4000, kStandardOutput, static_cast<uint16_t>(length), text);
    fileCall(0x4000, kStandardOutput, 2, "\r\n");
    if (!text[length]) return;
    text += length + 1;
  }
}

constexpr int kRunOn = -1;

// The options of the command tail. The usage and a refusal are plain DOS output that touches
// nothing else, and their exit status is the result; kRunOn when the program runs on.
int takeOptions(const DosMachine& machine, Program& program) {
  Text tail;
  machine.commandTail(tail);
  const Options options = parseOptions(tail);
  if (options.action == Options::Action::Usage) {
    printLines(kUsage);
    return 0;
  }
  if (options.action == Options::Action::Refuse) {
    printLines(options.refusal.c_str());
    return 1;
  }
  program.countdown.seconds = options.timeoutSeconds;
  takeBatchUse(options, program.batch);
  return kRunOn;
}
}  // namespace

int main() {
  static DosMachine machine;
  static DosConsole console;
  static DosInterpreter interpreter(machine, console);
  static DosMouse mouse;
  static DosFiles files;
  static const Platform platform{console, interpreter, mouse, machine, files};
  // Last in the program's memory (dos.ld): all of it but the list can be lent to the COPYs.
  static MenuTable menuTable __attribute__((section(".lendable")));
  // These constructors only fill in memory, so the options can go straight into the program.
  static Program program(platform, menuTable);
  const int status = takeOptions(machine, program);
  if (status != kRunOn) return status;
  keepStartDirectory();  // the command tail is read: its place holds the directory now
  installBreakHandlers();
  // An ending with a message has shown it on the screen already, but for batch use's line. A
  // restart never comes back here, and the keyboard never runs out on a real PC.
  const Outcome& outcome = runSysSwap(program);
  machine.holdStops(false);  // an ending during a switch leaves its keyboard hook in place
  giveBackStartDirectory();
  if (outcome.lineOut && !outcome.message.empty()) printLines(outcome.message.c_str());
  return outcome.exitCode;
}
