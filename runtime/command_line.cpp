// Building command lines from settings and menu values, and running one as a step.
#include "runtime/command_line.h"

#include "runtime/runtime.h"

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
// Names that DOS takes for a device wherever they stand in a path, with any extension: one after
// another, each ended by 00h, the list by an empty name.
constexpr char kDeviceNames[] =
    "NUL\0CON\0AUX\0PRN\0COM1\0COM2\0COM3\0COM4\0LPT1\0LPT2\0LPT3\0CLOCK$\0";
}  // namespace

bool namesDevice(const Text& fileBase) {
  unsigned start = 0;
  for (unsigned i = 0; i < fileBase.length(); ++i)
    if (fileBase[i] == '\\' || fileBase[i] == '/' || fileBase[i] == ':') start = i + 1;
  unsigned end = start;
  while (end < fileBase.length() && fileBase[end] != '.') ++end;
  Text name = fileBase.slice(start, end - start);
  name.makeUpper();
  for (const char* device = kDeviceNames; *device;) {
    if (name == device) return true;
    while (*device++) {
    }
  }
  return false;
}

void runCommandStep(Runtime& rt, const Text& line) {
  rt.guarded("the command interpreter named by COMSPEC", [&] { rt.runCommand(line); });
}
