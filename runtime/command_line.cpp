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

void runCommandStep(Runtime& rt, const Text& line) {
  rt.guarded("the command interpreter named by COMSPEC", [&] { rt.runCommand(line); });
}
