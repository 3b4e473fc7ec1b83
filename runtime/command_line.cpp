// Building command lines from settings and menu values, and running one as a step.
#include "runtime/command_line.h"

#include "runtime/runtime.h"

// Vets values meant for a command line and runs a finished line under a guard. The scan goes by
// length, so a 00h byte inside the value is seen and reported as a control character. The first
// offending byte decides the reason; bytes from 80h up pass.
const char* unsafeInCommandBecause(const Text& value) {
  for (unsigned i = 0; i < value.length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c == ' ') return "it holds a blank";
    if (c < ' ' || c == 0x7F) return "it holds a control character";
    switch (c) {
      case '<': return "it holds a < character";
      case '>': return "it holds a > character";
      case '|': return "it holds a | character";
      case '&': return "it holds a & character";
      case '^': return "it holds a ^ character";
      case '"': return "it holds a \" character";
      default: break;
    }
  }
  return nullptr;
}

bool safeInCommand(const Text& value) { return unsafeInCommandBecause(value) == nullptr; }

namespace {
// Names that DOS takes for a device wherever they stand in a path, with any extension.
const char* const kDeviceNames[] = {"NUL",  "CON",  "AUX",  "PRN",  "COM1", "COM2",  "COM3",
                                    "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
}  // namespace

bool namesDevice(const Text& fileBase) {
  unsigned start = 0;
  // With no separator the name starts at 0. For C:\WORK\con.txt start ends at 8 and the name
  // becomes CON, a match; CONFIG.SYS gives CONFIG, which is none.
  for (unsigned i = 0; i < fileBase.length(); ++i)
    if (fileBase[i] == '\\' || fileBase[i] == '/' || fileBase[i] == ':') start = i + 1;
  Text name;
  for (unsigned i = start; i < fileBase.length() && fileBase[i] != '.'; ++i) {
    const char c = fileBase[i];
    name.append(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  }
  for (const char* device : kDeviceNames)
    if (name == device) return true;
  return false;
}

void runCommandStep(Runtime& rt, const Text& line) {
  // A failure jumps back into guarded(), which runs the line again if a retrying handler returns.
  rt.guarded("the command interpreter named by COMSPEC", [&] { rt.runCommand(line); });
}
