// Building command lines from settings and menu values, and running one as a step.
#include "runtime/command_line.h"

#include "runtime/runtime.h"

const char* unsafeInCommand(const Text& value) {
  for (const char* c = value.c_str(); c < value.c_str() + value.length(); ++c) {
    if (static_cast<unsigned char>(*c) <= ' ') return c;
    for (const char* u = "<>|&^\"\x7F"; *u; ++u)
      if (*u == *c) return c;
  }
  return nullptr;
}

bool safeInCommand(const Text& value) { return unsafeInCommand(value) == nullptr; }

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
  // A failure jumps back into guarded(), which runs the line again if a retrying handler returns.
  rt.guarded("the command interpreter named by COMSPEC", [&] { rt.runCommand(line); });
}
